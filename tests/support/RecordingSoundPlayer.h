// Records the sounds on update instead of playing them, installed as the
// program's player while it lives.
#pragma once

#include <vector>

#include <wx/string.h>

#include "SoundPlayer.h"

class RecordingSoundPlayer : public SoundPlayer
{
public:
    RecordingSoundPlayer() : m_previous(SoundPlayer::Set(this)) {}
    ~RecordingSoundPlayer() override { SoundPlayer::Set(m_previous); }
    RecordingSoundPlayer(const RecordingSoundPlayer&) = delete;
    RecordingSoundPlayer& operator=(const RecordingSoundPlayer&) = delete;

    bool PlayWav(const wxString& path) override
    {
        played.push_back(path);
        return answer;
    }

    std::vector<wxString> played;
    // What PlayWav answers.
    bool answer = true;

private:
    SoundPlayer* m_previous;
};
