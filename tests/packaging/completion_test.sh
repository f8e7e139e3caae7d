#!/usr/bin/env bash
# Checks the bash completion against `vantrelctl --help`: every word of every command is offered
# where it is typed, and so is every option of the usage.
#   completion_test.sh VANTRELCTL COMPLETION_FILE
set -uo pipefail
program=$1
source "$2"

failures=0
checked=0
# offers EXPECTED WORD...: completing the last WORD (the line so far) offers EXPECTED.
offers() {
    local expected=$1
    shift
    COMP_WORDS=(vantrelctl "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _vantrelctl
    checked=$((checked + 1))
    if [[ " ${COMPREPLY[*]} " != *" $expected "* ]]; then
        echo "FAIL: 'vantrelctl $*' does not offer '$expected' (offers: ${COMPREPLY[*]})"
        failures=$((failures + 1))
    fi
}

help=$("$program" --help) || { echo "FAIL: $program --help"; exit 1; }

# Global options: the lines indented by two spaces under "Options:".
while read -r option; do
    offers "$option" "--"
    offers "$option" --device sim info "--"
done < <(awk '/^Options:$/ {on = 1; next} /^[A-Z][a-z]+:$/ {on = 0} on && /^  --/ {print $1}' <<<"$help")

# Commands: "  name words [arguments]" under "Commands:", then their lines indented further.
while IFS=$'\t' read -r name options; do
    read -ra words <<<"$name"
    for ((k = 0; k < ${#words[@]}; k++)); do
        offers "${words[k]}" --device sim "${words[@]:0:k}" ""
        offers "${words[k]}" "${words[@]:0:k}" "${words[k]:0:1}"
    done
    for option in $options; do
        offers "$option" "${words[@]}" ARG "--"
    done
done < <(awk '
    /^Commands:$/ {on = 1; next}
    !on {next}
    /^  [^ ]/ {
        if (name != "") print name "\t" opts
        name = ""; opts = ""; done = 0
        for (i = 1; i <= NF; i++) {
            if (!done && $i ~ /^[a-z][a-z0-9-]*$/) name = name (name == "" ? "" : " ") $i
            else done = 1
        }
    }
    { for (i = 1; i <= NF; i++) if (match($i, /--[a-z][a-z0-9-]*/)) opts = opts " " substr($i, RSTART, RLENGTH) }
    END { if (name != "") print name "\t" opts }' <<<"$help")

if ((checked < 100)); then
    echo "FAIL: only $checked completions checked: is the help's layout still the one read here?"
    failures=$((failures + 1))
fi
echo "$((checked - failures)) passed, $failures failed"
((failures == 0))
