#!/usr/bin/env bash
# Fails when a source includes a header of a layer it may not use. The layers, each using only
# those before it:
#   platform <- engine <- handlers <- catalogue <- files <- net <- app
# and inside net: net/http uses platform alone; net/web uses catalogue (and what is below it) and
# net/http; net/link uses files (and below) and net/http.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
    [platform]="platform"
    [engine]="platform engine"
    [handlers]="platform engine handlers"
    [catalogue]="platform engine handlers catalogue"
    [files]="platform engine handlers catalogue files"
    [net/http]="platform net/http"
    [net/web]="platform engine handlers catalogue net/http net/web"
    [net/link]="platform engine handlers catalogue files net/http net/link"
    [app]="platform engine handlers catalogue files net/http net/web net/link app"
)
status=0
for layer in "${!allowed[@]}"; do
    [ -d "$layer" ] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        # The folder an include names: net's includes name their part of net.
        [[ $hit =~ \#include\ \"((net/[a-z]+)|[a-z]+)/ ]] && target=${BASH_REMATCH[1]}
        case " ${allowed[$layer]} " in
            *" $target "*) ;;
            *) echo "$layer may not include $target: $hit"; status=1 ;;
        esac
    done < <(grep -rnE '#include "(platform|engine|handlers|catalogue|files|net|app)/' "$layer" 2>/dev/null || true)
done
# Nothing stays in net/ itself: each source belongs to one of its parts.
if loose=$(find net -maxdepth 1 -type f | grep .); then
    echo "net/ holds sources outside its parts:"; echo "$loose"; status=1
fi
exit $status
