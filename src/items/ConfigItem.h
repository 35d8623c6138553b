// The record of one monitored item: its addresses and description, every
// setting of its checks, filters and actions, and the results of its last
// checks. Held by value in the item list; everything else works on copies.
#pragma once

#include <cstdint>
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

// Bits of ConfigItem::update_check: which checks decide an update.
enum CheckType
{
    CHECK_TYPE_HEADER_DATE = 1,
    CHECK_TYPE_HEADER_SIZE = 2,
    CHECK_TYPE_CONTENT = 4,
    CHECK_TYPE_CONTENT_FALLBACK = 8, // content check when the header checks cannot decide
    CHECK_TYPE_NO_CONTENT = 16       // content check off: the item is only pinged
};

// Bits of ConfigItem::state.
enum ItemState
{
    ITEM_STATE_DISABLED = 1,
    ITEM_STATE_CHECKING = 2, // never survives a reload of the list
    ITEM_STATE_BROKEN = 4,
    ITEM_STATE_UPDATED = 8
};

// ConfigItem::result: outcome of the last content check.
enum CheckResult
{
    CHECK_RESULT_OK = 0,
    CHECK_RESULT_OK_BINARY = 1,
    CHECK_RESULT_CONNECTION_ERROR = 2,
    CHECK_RESULT_CURL_ERROR = 3,
    CHECK_RESULT_NO_CONTENT = 4,
    CHECK_RESULT_NO_HEADER_DATE = 5,
    CHECK_RESULT_NO_HEADER_SIZE = 6,
    CHECK_RESULT_CRC_INVALID = 7,
    CHECK_RESULT_START_TAG_NOT_FOUND = 8,
    CHECK_RESULT_STOP_TAG_NOT_FOUND = 9,
    CHECK_RESULT_REGEX_INVALID = 10,
    CHECK_RESULT_XML_XPATH_INVALID = 11,
    CHECK_RESULT_JSON_XPATH_INVALID = 12,
    CHECK_RESULT_INTERPRETER_FAILED = 13,
    CHECK_RESULT_UNKNOWN = 14
};

// ConfigItem::ping_result.
enum PingResult
{
    PING_RESULT_UNKNOWN = -1,
    PING_RESULT_BROKEN = 0,
    PING_RESULT_ALIVE = 1
};

// ConfigItem::data_type: type of the interpreted value.
enum DataType
{
    DATA_TYPE_BOOLEAN = 0,
    DATA_TYPE_INTEGER_DOT = 1,
    DATA_TYPE_INTEGER_COLON = 2,
    DATA_TYPE_FLOAT_DOT_COLON = 3,
    DATA_TYPE_FLOAT_COLON_DOT = 4,
    DATA_TYPE_STRING = 5
};

// ConfigItem::condition: comparison of the interpreted value.
enum CompareCondition
{
    CONDITION_EQUAL = 0,
    CONDITION_NOT_EQUAL = 1,
    CONDITION_ABOVE = 2,
    CONDITION_BELOW = 3
};

// ConfigItem::cmd_trigger and snd_trigger: odd values use the item's own
// command or sound, even values the global one.
enum ActionTrigger
{
    ACTION_TRIGGER_NONE = 0,
    ACTION_TRIGGER_ITEM_EVERY_UPDATE = 1,
    ACTION_TRIGGER_GLOBAL_EVERY_UPDATE = 2,
    ACTION_TRIGGER_ITEM_ONCE = 3,
    ACTION_TRIGGER_GLOBAL_ONCE = 4,
    ACTION_TRIGGER_ITEM_INITIAL_ONCE = 5,
    ACTION_TRIGGER_GLOBAL_INITIAL_ONCE = 6,
    ACTION_TRIGGER_ITEM_STATE_CHANGE = 7,
    ACTION_TRIGGER_GLOBAL_STATE_CHANGE = 8
};

// True when every bit of mask is set in value (a mask of 0 gives true).
inline bool HasFlags(int64_t value, int64_t mask)
{
    return (value & mask) == mask;
}

// The content check is off and the item is only pinged: the one test every
// part of the program uses, so that stray further bits never count.
inline bool IsPingOnly(int64_t updateCheck)
{
    return HasFlags(updateCheck, CHECK_TYPE_NO_CONTENT);
}

// The checks the item editor can store: header checks alone (1 to 3), the
// content check alone or always with header checks (4 to 7), the content
// check as the fallback of header checks (13 to 15), or ping only (16).
inline bool IsEditorCheckType(int64_t updateCheck)
{
    return (updateCheck >= 1 && updateCheck <= 7) || (updateCheck >= 13 && updateCheck <= 16);
}

// The longest own interval the item editor sets, per part (from 0 each).
constexpr int32_t kEditorMaxMinutes = 59;
constexpr int32_t kEditorMaxHours = 23;
constexpr int32_t kEditorMaxDays = 30;

class ConfigItem
{
public:
    // Every field at its default; last_check is the current local time.
    ConfigItem();

    wxString guid;
    wxString address;
    wxString alt_address;
    wxString description;
    int32_t update_check = CHECK_TYPE_CONTENT;
    wxString header_date;
    wxString prev_header_date;
    wxString header_size;
    wxString prev_header_size;
    wxString last_update;
    wxDateTime last_check;
    uint32_t last_size = 0;
    uint32_t prev_size = 0;
    uint32_t checksum = 0;
    uint32_t prev_checksum = 0;
    wxString content;
    wxString prev_content;
    int32_t result = CHECK_RESULT_UNKNOWN;
    bool ping = false;
    uint32_t ping_max_sequences = 3;
    uint32_t ping_max_interval = 1000;
    int32_t ping_result = PING_RESULT_UNKNOWN;
    uint32_t ping_resp = 0;
    wxString ping_ip;
    uint32_t state = 0;
    // Keeps itself sorted (character-code order, duplicates kept); copies
    // stay sorted. Replace it only with another sorted array (SplitString).
    wxArrayString headers{true};
    bool post = false;
    wxString post_fields;
    wxString tag_start;
    bool tag_start_regex = false;
    wxString tag_stop;
    bool tag_stop_regex = false;
    wxString reg_ex;
    wxString xml_xpath;
    bool xml_xpath_html = true;
    wxString json_xpath;
    bool json_xpath_pointer = true;
    bool interpreter = false;
    bool interpreter_updates = true;
    bool specific_value = true;
    int32_t data_type = DATA_TYPE_FLOAT_COLON_DOT;
    int32_t condition = CONDITION_BELOW;
    wxString value_cmp;
    bool whitespace = true;
    bool ignores = false;
    wxString ignore_groups;
    bool cookies = false;
    int32_t cmd_trigger = ACTION_TRIGGER_NONE;
    wxString cmd;
    wxString content_contains;
    bool content_contains_found = false; // set by the content check, never stored
    int32_t snd_trigger = ACTION_TRIGGER_NONE;
    wxString snd;
    int32_t comp_cmd_trigger = 0; // 0 the global compare command, 1 the item's own
    wxString comp_cmd;
    bool interval = false;
    int32_t minutes = 0;
    int32_t hours = 0;
    int32_t days = 1;
    // Retries in a row after failed content checks; run-time only, never
    // stored, 0 after loading. Travels with the item's copies through a job.
    uint32_t retry_count = 0;
    // When the item was last pinged: the pings keep their own schedule, so
    // that retries of a failing content check do not hold them back.
    // Run-time only, never stored; invalid after loading, when the pings
    // count from last_check.
    wxDateTime last_ping;
};
