#!/usr/bin/env bash
# Requests per second of the web-setting server on loopback (a small static page and a page-data
# script, 16 connections at a time), and the same static page from Debian's nginx serving the
# same folder in the same run, fetched by the same client; prints the ratio (goal: at least 0.5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --bench
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMT_SANITIZE=OFF -DMT_BENCHMARKS=ON -DMT_TESTS=OFF >/dev/null
cmake --build build-release -j3 --target benchmarks page_set

work=$(mktemp -d /tmp/mt_bench_http.XXXXXX)
trap 'if [ -f "$work/nginx.pid" ]; then kill "$(cat "$work/nginx.pid")" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
mkdir -p "$work/root" "$work/logs"
chmod 755 "$work" "$work/root"  # nginx's workers read the page as another user
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/nginx.conf" <<CONF
worker_processes 1;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections 256; }
http {
    access_log off;
    client_body_temp_path $work/logs;
    proxy_temp_path $work/logs;
    fastcgi_temp_path $work/logs;
    uwsgi_temp_path $work/logs;
    scgi_temp_path $work/logs;
    server {
        listen 127.0.0.1:$port;
        root $work/root;
    }
}
CONF
# The benchmark writes the page into the shared folder before either server is asked for it.
nginx -c "$work/nginx.conf" -p "$work"
MT_BENCH_ROOT="$work/root" MT_BENCH_NGINX_PORT=$port MT_BENCH_AB="$(command -v ab)" ./build-release/benchmarks \
    --benchmark_filter='BM_(Ab)?(Http|Nginx)' --benchmark_format=json --benchmark_out="$work/out.json" \
    --benchmark_out_format=json >/dev/null
python3 - "$work/out.json" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
for name in ("BM_HttpStaticPage", "BM_HttpIndexPage", "BM_HttpPageDataScript", "BM_NginxStaticPage",
             "BM_AbHttpStaticPage", "BM_AbNginxStaticPage"):
    b = runs.get(name, {})
    note = b.get("error_message", "")
    print(f"{name:24} {b.get('requests/s', 0):10.0f} requests/s  errors {b.get('errors', 'n/a')} {note}")
failed = False
for client, ours_name, theirs_name in (("own client", "BM_HttpStaticPage", "BM_NginxStaticPage"),
                                       ("ab", "BM_AbHttpStaticPage", "BM_AbNginxStaticPage")):
    ours = runs.get(ours_name, {}).get("requests/s", 0)
    theirs = runs.get(theirs_name, {}).get("requests/s", 0)
    if ours and theirs:
        print(f"static page, ours / nginx ({client}): {ours / theirs:.2f} (goal: at least 0.50)")
    else:
        print(f"no ratio ({client}): a run failed")
        failed = True
sys.exit(1 if failed else 0)
PY
