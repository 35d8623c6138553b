#!/bin/sh
# The engine's CPU per check against a plain curl's CPU per fetch of the same
# pages, in one run, for three cases:
#   small     the smallest article page (about 1.6 KB), unchanged, no filter
#   xpath     a 12 KB page, unchanged, the article selected by XPath
#   changed   a 207 KB page that changes on every request, XPath
#
# How it is measured: each case has its own loopback page server
# (zvn_page_server). The engine (zvn_peer_engine) checks all pages once to
# fill its work folder, then checks them again; the second run is measured.
# Its CPU per check is the CPU of the batch alone, as zvn_peer_engine reports
# it ("checks", from getrusage), so the process's start-up and shut-down are
# left out. curl's figure leaves out its start-up the same way: it is curl's
# marginal CPU per fetch, the difference between a curl process that fetches
# every page once (PAGES fetches) and one that fetches every page ten times
# (10 x PAGES fetches), divided by the 9 x PAGES fetches more. Both kinds of
# process run three times, around the engine's measured run; each keeps its
# connection alive as curl does by default, writes to /dev/null, and its CPU
# (user plus system) is read through getrusage when it ends, to the
# microsecond. The fixed part (start-up, shut-down, the first connection) is
# printed beside it. The ratio is the engine's CPU per check over curl's
# marginal CPU per fetch. Goals: small at most 2, xpath at most 3, changed at
# most 12 ms per check. A figure at zero or below (too few pages to measure)
# meets no goal, and curl runs that disagree are warned about
# (curl-figures.sh).
#
# Usage: bench/peer/compare-curl.sh [BUILD_DIR] [PAGES]
#
# The engine hands over one job per 100 ms tick, so each of its runs takes
# about PAGES / 10 seconds plus one. Nothing leaves 127.0.0.1.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
pages=${2:-100}

me=compare-curl
. "$root/bench/peer/page-server.sh"
. "$root/bench/peer/curl-figures.sh"
need python3 curl

# curl_config NAME TIMES: curl's list of fetches, every page TIMES times.
curl_config() {
    : >"$work/$1.curl$2"
    round=1
    while [ "$round" -le "$2" ]; do
        n=1
        while [ "$n" -le "$pages" ]; do
            printf 'url = "%s/page/%s"\noutput = "/dev/null"\n' "$base" "$n" >>"$work/$1.curl$2"
            n=$((n + 1))
        done
        round=$((round + 1))
    done
}

# cpu_of COMMAND...: runs the command and prints the CPU seconds (user plus
# system) it used, read through getrusage once it ended. (The figures of
# children ended before count too, even those of a launcher that became this
# Python: the difference is the command's alone.)
cpu_of() {
    python3 -c 'import resource, subprocess, sys
def children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime
before = children()
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
print("%.6f" % (children() - before))' "$@"
}

# run_curl NAME: three pairs of curl processes, one fetching every page once
# and one ten times; their CPU seconds are added to NAME.cputime1 and
# NAME.cputime10.
run_curl() {
    for _ in 1 2 3; do
        for times in 1 10; do
            cpu_of curl -s -S --fail -K "$work/$1.curl$times" >>"$work/$1.cputime$times" || {
                echo "compare-curl: curl failed" >&2
                exit 1
            }
        done
    done
}

# run_engine NAME RUN FILTER: one batch of the engine, its report in NAME.RUN.
run_engine() {
    "$build/bench/engine/zvn_peer_engine" --base "$base" --pages "$pages" --work "$work/$1.engine" \
        --filter "$3" >"$work/$1.$2" 2>&1 || {
        echo "compare-curl: the engine failed:" >&2
        tail -20 "$work/$1.$2" >&2
        exit 1
    }
}

results="$work/results"
: >"$results"

# measure NAME SIZE CHANGING FILTER GOAL-KIND GOAL
measure() {
    name=$1
    start_page_server "$work/$name.url" --pages "$pages" --size "$2" --changing "$3"
    curl_config "$name" 1
    curl_config "$name" 10
    echo "$name: $pages pages of about $(curl -s "$base/page/1" | wc -c) bytes, filter $4 ..."
    run_engine "$name" first "$4"
    run_curl "$name"
    run_engine "$name" again "$4"
    run_curl "$name"
    stop_page_server
    updated=$(sed -n 's/^engine run: again, .* \([0-9]*\) updated).*/\1/p' "$work/$name.again")
    expected=0
    [ "$3" = 1 ] && expected=$pages
    if [ "$updated" != "$expected" ]; then
        echo "compare-curl: $name: the engine found $updated of $pages pages changed, not $expected" >&2
        exit 1
    fi
    engine=$(sed -n 's/^engine CPU: .*(\([0-9.]*\) ms per check).*/\1/p' "$work/$name.again")
    engine=${engine:-0} # not reported: not measured
    sed -n 's/^engine checks: /  engine: /p' "$work/$name.again"
    read -r once tenfold curl steady <<EOF
$(curl_margin "$pages" "$work/$name.cputime1" "$work/$name.cputime10")
EOF
    echo "$once $tenfold $curl $pages" | awk '{
        printf "  curl: %.1f ms CPU for %d fetches, %.1f ms for %d; %.4f ms per fetch at the margin, %.1f ms fixed per process\n",
            1000 * $1, $4, 1000 * $2, 10 * $4, $3, 1000 * $1 - $3 * $4
    }'
    echo "$name $engine $curl $5 $6 $steady" >>"$results"
}

measure small 0 0 none ratio 2
measure xpath 12000 0 xpath ratio 3
measure changed 207000 1 xpath ms 12

echo
verdicts "$results"
