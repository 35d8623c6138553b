#!/bin/sh
# Rebuilds the history databases of the older schema versions from their SQL
# with the sqlite3 command-line tool (package sqlite3).
set -eu
cd "$(dirname "$0")"
for v in 1 2 3; do
    rm -f "v$v.db"
    sqlite3 "v$v.db" < "v$v.sql"
done
