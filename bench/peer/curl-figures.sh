# How compare-curl.sh turns its CPU figures into the table and its verdicts,
# sourced by it and by its check (tests/scripts), which feeds fixed figures.
#
# curl_margin PAGES ONCE_FILE TENFOLD_FILE prints "ONCE TENFOLD MARGIN
# STEADY": the mean CPU seconds of the curl processes that fetch every page
# once and ten times (one figure a line, paired by line), curl's marginal CPU
# per fetch in ms, and whether the runs agree enough to trust it (0 when
# their own margins differ by more than half of it, or one is not above zero).
curl_margin() {
    paste -d ' ' "$2" "$3" | awk -v pages="$1" '
        {
            once += $1; tenfold += $2
            margin = 1000 * ($2 - $1) / (9 * pages)
            if (NR == 1 || margin < low) low = margin
            if (NR == 1 || margin > high) high = margin
        }
        END {
            once /= NR; tenfold /= NR
            margin = 1000 * (tenfold - once) / (9 * pages)
            steady = margin > 0 && low > 0 && high - low <= margin / 2
            printf "%.6f %.6f %.4f %d\n", once, tenfold, margin, steady
        }'
}

# verdicts RESULTS prints the table from lines "CASE ENGINE-MS CURL-MS KIND
# GOAL STEADY": KIND ratio has the goal on the engine's CPU per check over
# curl's, ms on the engine's alone. A figure at zero or below was not
# measured (too little work for the clock): it says so and meets no goal.
# Unsteady curl figures are marked and warned about on standard error.
verdicts() {
    printf "%-8s %16s %16s %14s %10s\n" "case" "engine ms/check" "curl ms/fetch*" "ratio" "goal"
    awk '
        function figure(value, format) { return value > 0 ? sprintf(format, value) : "not measurable" }
        {
            measured = $2 > 0 && $3 > 0
            ratio = measured ? sprintf("%.1fx", $2 / $3) : "not measurable"
            if ($4 == "ratio") {
                goal = "<= " $5 "x"
                verdict = !measured ? "NOT MEASURED" : $2 / $3 <= $5 ? "met" : "MISSED"
            } else {
                goal = "<= " $5 " ms"
                verdict = $2 <= 0 ? "NOT MEASURED" : $2 <= $5 ? "met" : "MISSED"
            }
            if ($3 <= 0)
                printf "compare-curl: warning: %s: curl'"'"'s marginal cost came out at %s ms: too little work " \
                       "to measure; run with more pages\n", $1, $3 > "/dev/stderr"
            else if (!$6) {
                verdict = verdict " (curl unsteady)"
                printf "compare-curl: warning: %s: curl'"'"'s runs differ by more than half of its figure; " \
                       "measure again on a quieter machine or with more pages\n", $1 > "/dev/stderr"
            }
            printf "%-8s %16s %16s %14s %10s %s\n", $1, figure($2, "%.2f"), figure($3, "%.3f"), ratio, goal, verdict
        }' "$1"
    echo "* curl's marginal CPU per fetch, its start-up left out as the engine's is"
}
