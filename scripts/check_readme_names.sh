#!/usr/bin/env bash
# Fails when README.md names a source that is not there: every `folder/file` it quotes must exist,
# and every `folder/file:Name` must define Name in that file (a function or method, `Class::Name`
# included, or a class whose members the file defines).
set -euo pipefail
cd "$(dirname "$0")/.."
# defines FILE NAME: a definition starts at the line's start (nothing in the tree is indented by a
# namespace) and is no declaration; a class counts where the file defines its members, and a
# method also where the file defines it inside its class.
defines() {
    local file=$1 name=$2 quoted
    quoted=$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$name")
    grep -qP "^(?![\\s/#]).*(?<![\\w:])$quoted\\s*\\((?!.*;\\s*\$)|^(class|struct) $quoted\\b|^(?!\\s).*(?<![\\w:])$quoted::" \
        "$file" && return 0
    [[ $name == *::* ]] || return 1
    grep -qP "^(class|struct) ${name%::*}\\b" "$file" &&
        grep -qP "^\\s+(?![/#]).*(?<![\\w:])${name##*::}\\s*\\((?!.*;\\s*\$)" "$file"
}

status=0
while IFS= read -r ref; do
    file=${ref%%:*}
    if [ ! -f "$file" ]; then
        echo "README.md names $ref, but there is no $file"
        status=1
        continue
    fi
    [ "$file" = "$ref" ] && continue
    name=${ref#*:}
    if ! defines "$file" "$name"; then
        echo "README.md names $ref, but $file does not define $name"
        status=1
    fi
done < <(grep -oP '`\K[a-z_]+(/[a-z_]+)*/[A-Za-z0-9_.]+\.(cpp|h|sh|inc|js)(:[A-Za-z_][A-Za-z0-9_:]*)?(?=`)' README.md | sort -u)
exit "$status"
