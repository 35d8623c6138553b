# What the peer comparisons share, sourced by their scripts after they set
# build (the build folder) and me (their name for messages): the programs
# built, a work folder removed at the end, no proxy, and the loopback page
# server.
#
# need TOOL... stops the script unless every tool is there.
# start_page_server URL_FILE [zvn_page_server options...] starts the server
# in the background and sets base to its address once it listens;
# stop_page_server ends it (the exit does so too). The server's messages go
# to URL_FILE.log.

need() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$me: $tool is missing (scripts/install-deps installs it)" >&2
            exit 1
        fi
    done
}
need cmake
cmake --build "$build" --target zvn_page_server zvn_peer_engine -j 3 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/zvn-$me.XXXXXX")
server_pid=""
stop_page_server() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=""
    fi
}
cleanup() {
    stop_page_server
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Only the loopback address, whatever the environment says about proxies.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
export NO_PROXY=127.0.0.1 no_proxy=127.0.0.1

start_page_server() {
    url_file=$1
    shift
    "$build/bench/engine/zvn_page_server" --url-file "$url_file" "$@" 2>"$url_file.log" &
    server_pid=$!
    tries=0
    while [ ! -s "$url_file" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "$me: the page server did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    base=$(cat "$url_file")
    case "$base" in
    http://127.0.0.1:*) ;;
    *)
        echo "$me: unexpected server address $base" >&2
        exit 1
        ;;
    esac
}
