#!/usr/bin/env bash
# Runs the README's recipe for lesson-config exactly as written (the sh block after the
# "recipe" marker), in a fresh folder, then checks that the file it wrote opens the lesson:
# every slot but 31 is 1, and the lesson accepts it.
#   readme_recipe.sh README.md LESSON_CONFIG
set -euo pipefail
readme=$1
tool=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$(realpath "$tool")" "$work/bin/lesson-config"

# The block as the README shows it: from the line after the marker's ```sh to the closing ```.
awk '/<!-- recipe:/ { marked = 1; next }
     marked && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" >"$work/recipe.sh"
if ! grep -q 'lesson-config write' "$work/recipe.sh"; then
    echo "readme_recipe: no recipe block found in $readme" >&2
    exit 1
fi

(cd "$work" && PATH="$work/bin:$PATH" bash -euo pipefail recipe.sh) >"$work/out.txt"
cat "$work/out.txt"

shown=$("$tool" show "$work/FUNC96.UFG")
for n in $(seq 1 40); do
    want=1
    ((n == 31)) && want=0
    if ! grep -qE "^slot $n = $want( |$)" <<<"$shown"; then
        echo "readme_recipe: after the recipe, slot $n is not $want:" >&2
        grep -E "^slot $n =" <<<"$shown" >&2 || true
        exit 1
    fi
done
grep -q 'Урокът ще приеме този файл.' <<<"$shown" || { echo "readme_recipe: the lesson would refuse the file" >&2; exit 1; }
echo "readme_recipe: the README's recipe writes a file that opens the lesson"
