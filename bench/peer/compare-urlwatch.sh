#!/bin/sh
# The engine against a peer, urlwatch: the same pages on a loopback server,
# checked by both with the same XPath selection of each page's article, each
# in a process of its own measured by GNU time (CPU seconds, wall time, peak
# resident memory). Each checker runs twice: first with an empty cache, then
# again over the unchanged pages (a comparison with the first run).
#
# Usage: bench/peer/compare-urlwatch.sh [BUILD_DIR] [PAGES]
#
# The engine hands over at most one job per 100 ms tick, so its wall time for
# N pages is bounded below by about N / 10 seconds; urlwatch fetches with ten
# threads at once. Nothing leaves 127.0.0.1.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
pages=${2:-200}

me=compare-urlwatch
. "$root/bench/peer/page-server.sh"
need /usr/bin/time /usr/bin/urlwatch
start_page_server "$work/url" --pages "$pages"

# urlwatch: its own jobs, configuration, cache and home in the work folder.
mkdir -p "$work/urlwatch/home"
n=1
: >"$work/urlwatch/urls.yaml"
while [ "$n" -le "$pages" ]; do
    [ "$n" -gt 1 ] && echo "---" >>"$work/urlwatch/urls.yaml"
    cat >>"$work/urlwatch/urls.yaml" <<EOF
name: "page $n"
url: "$base/page/$n"
filter:
  - xpath: "//div[@id='content']"
EOF
    n=$((n + 1))
done
cat >"$work/urlwatch/urlwatch.yaml" <<EOF
display:
  new: true
  error: true
  unchanged: false
report:
  stdout:
    enabled: true
    color: false
EOF

# measure NAME COMMAND...: runs the command under GNU time; keeps its output
# in NAME.out and the measurements in NAME.time.
measure() {
    name=$1
    shift
    /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" 2>&1 || {
        echo "compare-urlwatch: $name failed:" >&2
        tail -20 "$work/$name.out" >&2
        exit 1
    }
}

run_urlwatch() {
    HOME="$work/urlwatch/home" XDG_CONFIG_HOME="$work/urlwatch/home/.config" \
        XDG_CACHE_HOME="$work/urlwatch/home/.cache" \
        measure "$1" /usr/bin/urlwatch --urls "$work/urlwatch/urls.yaml" \
        --config "$work/urlwatch/urlwatch.yaml" --hooks "$work/urlwatch/hooks.py" \
        --cache "$work/urlwatch/cache.db"
}

run_engine() {
    measure "$1" "$build/bench/engine/zvn_peer_engine" --base "$base" --pages "$pages" --work "$work/engine"
}

echo "Checking $pages pages on $base ..."
run_urlwatch urlwatch-1
run_engine engine-1
run_urlwatch urlwatch-2
run_engine engine-2

# field FILE LABEL: the value of one line of GNU time's report.
field() {
    sed -n "s/^[[:space:]]*$2: //p" "$1"
}
cpu() {
    u=$(field "$1" "User time (seconds)")
    s=$(field "$1" "System time (seconds)")
    echo "$u $s" | awk '{ printf "%.2f", $1 + $2 }'
}
wall() {
    field "$1" "Elapsed (wall clock) time (h:mm:ss or m:ss)" |
        awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }'
}
rss() {
    field "$1" "Maximum resident set size (kbytes)"
}

news=$(grep -c "^NEW: " "$work/urlwatch-1.out" || true)
errors=$(grep -c "^ERROR: " "$work/urlwatch-1.out" "$work/urlwatch-2.out" | awk -F: '{ s += $2 } END { print s + 0 }')
echo
echo "urlwatch: $news of $pages jobs reported new in the first run, $errors errors in both runs"
grep "^engine" "$work/engine-1.out" | sed 's/^/first run:  /'
grep "^engine" "$work/engine-2.out" | sed 's/^/second run: /'
echo
printf "%-14s %10s %14s %10s %12s\n" "run" "CPU s" "CPU ms/check" "wall s" "peak RSS MB"
for name in urlwatch-1 engine-1 urlwatch-2 engine-2; do
    c=$(cpu "$work/$name.time")
    w=$(wall "$work/$name.time")
    r=$(rss "$work/$name.time")
    printf "%-14s %10s %14s %10s %12s\n" "$name" "$c" \
        "$(echo "$c $pages" | awk '{ printf "%.2f", 1000 * $1 / $2 }')" \
        "$(echo "$w" | awk '{ printf "%.2f", $1 }')" \
        "$(echo "$r" | awk '{ printf "%.1f", $1 / 1024 }')"
done
echo
echo "Ratios engine / urlwatch (below 1: the engine uses less):"
for run in 1 2; do
    e="$work/engine-$run.time"
    u="$work/urlwatch-$run.time"
    printf "run %s: CPU per check %s, wall time %s, peak memory %s\n" "$run" \
        "$(echo "$(cpu "$e") $(cpu "$u")" | awk '{ printf "%.2f", $1 / $2 }')" \
        "$(echo "$(wall "$e") $(wall "$u")" | awk '{ printf "%.2f", $1 / $2 }')" \
        "$(echo "$(rss "$e") $(rss "$u")" | awk '{ printf "%.2f", $1 / $2 }')"
done
