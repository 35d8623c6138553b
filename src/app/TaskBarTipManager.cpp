#include "TaskBarTipManager.h"

#include <glib.h>

#include <wx/intl.h>
#include <wx/weakref.h>

#include "AppConfigManager.h"
#include "SettingKeys.h"
#include "ConfigManager.h"
#include "LogManager.h"
#include "SystemNotice.h"
#include "TaskBarTip.h"
#include "ZVNEventBase.h"

const long TaskBarTipManager::ID_SILENCE_TIMER = wxNewId();
bool TaskBarTipManager::s_SystemNotificationsFailed = false;

namespace
{
constexpr int kMinuteMs = 60000;

wxString DoubleAmpersands(const wxString& text)
{
    wxString doubled(text);
    doubled.Replace("&", "&&");
    return doubled;
}

// The desktop's notification service reads a body as markup: an item's "&",
// "<" and "<span>" must arrive as the text they are.
wxString EscapedForMarkup(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    gchar* escaped = g_markup_escape_text(utf8.data(), static_cast<gssize>(utf8.length()));
    const wxString result = wxString::FromUTF8(escaped);
    g_free(escaped);
    return result;
}
} // namespace

TaskBarTipManager::TaskBarTipManager()
{
    Bind(zvnEVT_TASK_BAR_TIP_COMMAND, &TaskBarTipManager::OnTaskBarTipCommand, this);
    m_SilenceTimer.SetOwner(this, ID_SILENCE_TIMER);
    Bind(wxEVT_TIMER, &TaskBarTipManager::OnSilenceTimer, this, ID_SILENCE_TIMER);
}

TaskBarTipManager::~TaskBarTipManager()
{
    m_Closing = true;
    Unbind(zvnEVT_TASK_BAR_TIP_COMMAND, &TaskBarTipManager::OnTaskBarTipCommand, this);
    Unbind(wxEVT_TIMER, &TaskBarTipManager::OnSilenceTimer, this, ID_SILENCE_TIMER);
    m_SilenceTimer.Stop();
    // Pop-ups still open close on their own from now on.
    for (TaskBarTip* tip : m_LiveTips)
        tip->DetachManager();
    m_LiveTips.clear();
    // Commands queued by pop-ups must not reach a manager that is gone.
    DeletePendingEvents();
}

bool TaskBarTipManager::PassesFilter(long filter, int kind)
{
    switch (filter)
    {
    case 1:
        return kind >= 2 && kind <= 7;
    case 2:
        return kind >= 4 && kind <= 7;
    case 3:
        return kind == 6 || kind == 7;
    default:
        return true;
    }
}

void TaskBarTipManager::ShowTip(const wxString& message, const wxString& guid, int kind)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    if (m_Closing || !settings->GetShowToolTips() || m_SilenceTimer.IsRunning())
        return;
    const bool failure = TipKinds::IsFailure(kind);
    // A missing key reads as the default the store records for it, so that
    // the first notice of a fresh settings file is shown as every later one.
    long filter = SettingKeys::ToolTipsFilter.def;
    settings->GetToolTipsFilter(filter);
    if (!(failure && settings->GetToolTipsFilterErrors()) && !PassesFilter(filter, kind))
        return;
    long style = SettingKeys::ToolTipsType.def;
    settings->GetToolTipsType(style);
    long timeout = 5000;
    if (!settings->GetToolTipsTimeout(timeout))
        timeout = 5000;

    const bool error = TipKinds::IsError(kind);
    ConfigManager* items = ConfigManager::Instance();
    const wxString description = items->GetDescription(guid);
    TaskBarTipInfo info;
    info.guid = guid;
    info.message = DoubleAmpersands(message);
    info.description = DoubleAmpersands(description);
    info.address = items->GetOpenAddress(guid);
    info.error = error;
    info.style = static_cast<int>(style);

    std::map<wxString, TaskBarTipInfo>& notices = error ? m_Errors : m_Normal;
    if (!guid.empty())
    {
        const auto found = notices.find(guid);
        if (found != notices.end() && style == 0 && found->second.tip != nullptr &&
            !found->second.tip->IsClosing())
        {
            found->second.tip->UpdateMessage(info.message, error);
            return;
        }
    }

    if (style == 0)
    {
        info.tip = new TaskBarTip(m_ParentWindow, this, info);
        m_LiveTips.insert(info.tip);
    }
    else if (style == 1)
    {
        // The desktop shows the texts as they are: "&" is no mnemonic there,
        // but the body is markup.
        const wxString title = wxString("Zelvanor") + (error ? _(" Error") : _(" Success"));
        const wxString body = EscapedForMarkup(description.empty() ? message : description + ":\n" + message);
        info.notification = std::make_shared<SystemNotice>(title, body, error);
    }

    if (style == 0 && guid.empty())
        m_GuidlessTips.insert(info.tip);
    else
        notices[guid] = info; // a replaced pop-up stays open (and live) until it closes

    if (style == 0)
    {
        s_SystemNotificationsFailed = false;
        info.tip->Display(static_cast<unsigned>(timeout));
    }
    else if (style == 1)
    {
        if (s_SystemNotificationsFailed)
            return;
        // The service answers later, if at all; a manager gone by then
        // hears nothing.
        const wxWeakRef<TaskBarTipManager> self(this);
        info.notification->Show(static_cast<int>(timeout / 1000),
                                [self](SystemNotice::Outcome outcome)
                                {
                                    if (self)
                                        self->NoteSystemNotice(static_cast<int>(outcome));
                                });
    }
}

void TaskBarTipManager::NoteSystemNotice(int outcome)
{
    switch (static_cast<SystemNotice::Outcome>(outcome))
    {
    case SystemNotice::Outcome::Shown:
    case SystemNotice::Outcome::Lost:
        break;
    case SystemNotice::Outcome::Refused:
        // Notices sent before the first refusal came back are refused too.
        if (s_SystemNotificationsFailed)
            break;
        LogManager::Instance()->AddLog(_("Task bar tips cannot be shown."), LOG_LEVEL_YELLOW,
                                       LOG_MSG_TYPE_NONE);
        s_SystemNotificationsFailed = true;
        break;
    case SystemNotice::Outcome::Unanswered:
        // Once, until the service answers again (later ones are lost).
        LogManager::Instance()->AddLog(
            _("The desktop's notification service does not answer; task bar tips may not be shown."),
            LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        break;
    }
}

bool TaskBarTipManager::SystemNotificationsUnanswered()
{
    return SystemNotice::ServiceSilent();
}

void TaskBarTipManager::ResetSystemNotificationsFailed()
{
    s_SystemNotificationsFailed = false;
    SystemNotice::ResetServiceSilent();
}

void TaskBarTipManager::DestroyTip(TaskBarTip* tip)
{
    ForgetTip(tip);
    tip->DetachManager();
    tip->Destroy();
}

void TaskBarTipManager::CloseAll()
{
    m_Closing = true;
    for (auto* notices : {&m_Normal, &m_Errors})
    {
        for (auto& entry : *notices)
            if (entry.second.style == 1 && entry.second.notification)
                entry.second.notification->Close();
        notices->clear();
    }
    // Every pop-up, also one whose record was replaced or erased meanwhile.
    std::set<TaskBarTip*> tips;
    tips.swap(m_LiveTips);
    for (TaskBarTip* tip : tips)
        DestroyTip(tip);
    m_GuidlessTips.clear();
    m_Closing = false;
}

void TaskBarTipManager::Silence(unsigned long minutes)
{
    m_SilenceTimer.Stop();
    if (minutes == 0)
        return;
    m_SilenceTicks = 0;
    m_SilenceMinutes = minutes;
    LogManager::Instance()->AddLog(wxString::Format(wxPLURAL("Not showing task bar tips for %lu minute.",
                                                             "Not showing task bar tips for %lu minutes.",
                                                             static_cast<unsigned>(minutes)),
                                                    minutes),
                                   LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    m_SilenceTimer.StartOnce(kMinuteMs);
}

void TaskBarTipManager::QueueToSink(int code, const wxString& guid)
{
    if (m_EventSink == nullptr)
        return;
    TaskBarTipManagerCommand command(zvnEVT_TASK_BAR_TIP_MANAGER_COMMAND);
    command.SetString(guid);
    command.SetInt(code);
    m_EventSink->AddPendingEvent(command);
}

void TaskBarTipManager::OnSilenceTimer(wxTimerEvent&)
{
    ++m_SilenceTicks;
    if (m_SilenceTicks < m_SilenceMinutes)
    {
        m_SilenceTimer.StartOnce(kMinuteMs);
        return;
    }
    m_SilenceTimer.Stop();
    QueueToSink(TIP_MANAGER_SILENCE_ENDED, wxEmptyString);
}

void TaskBarTipManager::ForgetTip(TaskBarTip* tip)
{
    m_LiveTips.erase(tip);
    m_GuidlessTips.erase(tip);
    for (auto* notices : {&m_Normal, &m_Errors})
        for (auto& entry : *notices)
            if (entry.second.tip == tip)
                entry.second.tip = nullptr;
}

void TaskBarTipManager::OnTaskBarTipCommand(wxCommandEvent& event)
{
    const wxString guid = event.GetString();
    switch (event.GetInt())
    {
    case TIP_COMMAND_OPEN:
        QueueToSink(TIP_MANAGER_OPEN, guid);
        break;
    case TIP_COMMAND_DISMISS:
        QueueToSink(TIP_MANAGER_DISMISS, guid);
        break;
    case TIP_COMMAND_CLOSE_ALL:
        CloseAll();
        break;
    case TIP_COMMAND_CLOSE_ME:
    {
        if (m_Closing)
            break;
        auto* tip = static_cast<TaskBarTip*>(event.GetClientData());
        // A pop-up that CloseAll destroyed while this request waited is gone;
        // a newer one may live at its address, hence the serial number.
        if (m_LiveTips.count(tip) == 0 || tip->GetSerial() != event.GetExtraLong())
            break;
        // Only this pop-up's own records go: the item's other notice (the
        // error one, or a newer pop-up that replaced this one) stays.
        if (!guid.empty())
            for (auto* notices : {&m_Normal, &m_Errors})
            {
                const auto found = notices->find(guid);
                if (found != notices->end() && found->second.tip == tip)
                    notices->erase(found);
            }
        DestroyTip(tip);
        break;
    }
    default:
        break;
    }
}
