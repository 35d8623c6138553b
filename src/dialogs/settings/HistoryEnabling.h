// Which controls of the history section are enabled: the state database
// governs both HTML log rows, each log box its row, each portable box its
// path text and button; the shared interval, entries and warning controls
// need the database and at least one HTML log.
#pragma once

struct HistoryEnabling
{
    struct LogRow
    {
        bool box;      // the log's own box
        bool path;     // its text and "..." button
        bool portable; // its "Portable" box
        bool changes;  // "Add entries ... only, if items change"
    };

    bool dbPath;     // the database text and "..." button
    bool dbPortable; // the database "Portable" box
    LogRow ping;
    LogRow content;
    bool shared; // interval, entries, warning and their labels

    static HistoryEnabling For(bool db, bool dbPortable, bool ping, bool pingPortable, bool content,
                               bool contentPortable)
    {
        const auto row = [db](bool on, bool portable) {
            return LogRow{db, db && on && !portable, db && on, db && on};
        };
        return HistoryEnabling{db && !dbPortable, db, row(ping, pingPortable), row(content, contentPortable),
                               db && (ping || content)};
    }
};
