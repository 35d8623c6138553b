#!/bin/sh
# The engine against a peer, urlwatch: the same pages on a loopback server,
# checked by both with the same XPath selection of each page's article, each
# in a process of its own measured by GNU time (CPU seconds, wall time, peak
# resident memory). Each checker runs twice: first with an empty cache, then
# again over the unchanged pages (a comparison with the first run).
#
# Two rows stand for Zelvanor: "engine" is the engine alone, the headless
# harness zvn_peer_engine (no window); "program" is what a user runs,
# build/zelvanor with its window on a virtual display (xvfb-run), the same
# item list (every item due at start), its history and log file on, run
# unattended and ended through its kill file once every item has reported
# (bench/peer/run-program.py measures it). Its CPU per check is given twice:
# over the whole process (start-up and shut-down included, as for the
# others) and over the batch alone, from its window on screen to the last
# result.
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
need /usr/bin/time /usr/bin/urlwatch python3 xvfb-run
cmake --build "$build" --target zelvanor -j 3 >/dev/null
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

# The program: its settings, and the item list with every item due (checked
# last in 2000), in a home folder of its own.
mkdir -p "$work/program/.Zelvanor"
cat >"$work/program/.Zelvanor/Zelvanor.ini" <<EOF
[Misc]
KillFileEnabled=1
[Interval]
EnableChecks=1
Days=0
Hours=1
Minutes=0
[Log]
StateDBEnabled=1
LogFileEnabled=1
LogFile=$work/program/zelvanor.log
EOF
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<ZelvanorConfig version="1.4">'
    n=1
    while [ "$n" -le "$pages" ]; do
        printf '  <Page guid="0BE4C400-00000000-00000000-%08X" description="page %03d" update_check="4" ' "$n" "$n"
        printf 'xml_xpath="//div[@id=&apos;content&apos;]" xml_xpath_html="1" last_check_year="2000">%s/page/%s</Page>\n' \
            "$base" "$n"
        n=$((n + 1))
    done
    echo '</ZelvanorConfig>'
} >"$work/program/.Zelvanor/Zelvanor.config"

# run_program NAME: one batch of the program on a virtual display of its
# own; its measurements in NAME.out. The items it saved are made due again.
run_program() {
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        python3 "$root/bench/peer/run-program.py" "$build/zelvanor" "$work/program" "$pages" \
        >"$work/$1.out" 2>&1 || {
        echo "compare-urlwatch: $1 failed:" >&2
        tail -20 "$work/$1.out" >&2
        exit 1
    }
    sed -i 's/last_check_year="[0-9]*"/last_check_year="2000"/' "$work/program/.Zelvanor/Zelvanor.config"
}

echo "Checking $pages pages on $base ..."
run_urlwatch urlwatch-1
run_engine engine-1
run_program program-1
run_urlwatch urlwatch-2
run_engine engine-2
run_program program-2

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

# value NAME KEY: one measurement of the program's line.
value() {
    sed -n "/^program /s/.*[[:space:]]$2=\([0-9.]*\).*/\1/p" "$work/$1.out"
}

news=$(grep -c "^NEW: " "$work/urlwatch-1.out" || true)
errors=$(grep -c "^ERROR: " "$work/urlwatch-1.out" "$work/urlwatch-2.out" | awk -F: '{ s += $2 } END { print s + 0 }')
echo
echo "urlwatch: $news of $pages jobs reported new in the first run, $errors errors in both runs"
grep "^engine" "$work/engine-1.out" | sed 's/^/first run:  /'
grep "^engine" "$work/engine-2.out" | sed 's/^/second run: /'
for run in 1 2; do
    if [ "$(value program-$run checks)" != "$pages" ] || [ "$(value program-$run errors)" != 0 ]; then
        echo "compare-urlwatch: the program's run $run did not check every page without error:" >&2
        cat "$work/program-$run.out" >&2
        exit 1
    fi
    printf "program run %s: %s checks (%s updated); start-up to the window %s s CPU; batch %s s CPU in %s s\n" \
        "$run" "$(value program-$run checks)" "$(value program-$run updated)" "$(value program-$run startup_cpu)" \
        "$(value program-$run batch_cpu)" "$(value program-$run batch_wall)"
done

# figures NAME: the row's CPU seconds, wall seconds and peak RSS in KB.
figures() {
    case "$1" in
    program-*) echo "$(value "$1" total_cpu) $(value "$1" wall) $(value "$1" peak_rss_kb)" ;;
    *) echo "$(cpu "$work/$1.time") $(wall "$work/$1.time") $(rss "$work/$1.time")" ;;
    esac
}

echo
printf "%-30s %10s %14s %10s %12s\n" "run" "CPU s" "CPU ms/check" "wall s" "peak RSS MB"
for name in urlwatch-1 engine-1 program-1 urlwatch-2 engine-2 program-2; do
    label=$name
    case "$name" in
    engine-*) label="$name (engine alone)" ;;
    program-*) label="$name (zelvanor, window)" ;;
    esac
    figures "$name" | awk -v label="$label" -v n="$pages" '{
        printf "%-30s %10.2f %14.2f %10.2f %12.1f\n", label, $1, 1000 * $1 / n, $2, $3 / 1024
    }'
done
for run in 1 2; do
    echo "$(value program-$run batch_cpu) $pages" | awk -v run="$run" '{
        printf "program-%s, the batch alone (window shown to last result): %.2f ms CPU per check\n", run, 1000 * $1 / $2
    }'
done
echo
echo "Ratios to urlwatch (below 1: Zelvanor uses less):"
for run in 1 2; do
    for who in engine program; do
        echo "$(figures $who-$run) $(figures urlwatch-$run)" | awk -v run="$run" -v who="$who" '{
            printf "run %s, %-8s CPU per check %.2f, wall time %.2f, peak memory %.2f\n", run, who, $1 / $4, $2 / $5, $3 / $6
        }'
    done
done
