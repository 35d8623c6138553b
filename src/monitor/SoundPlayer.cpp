/*
 * Keeps one replaceable player pointer, where null selects the desktop player.
 */
#include "SoundPlayer.h"

#include "CanberraSoundPlayer.h"

namespace
{
SoundPlayer* g_installed = nullptr;
} // namespace

SoundPlayer& SoundPlayer::Get()
{
    // Constructed on the first call, even while another player is installed.
    static CanberraSoundPlayer desktop;
    return g_installed != nullptr ? *g_installed : desktop;
}

SoundPlayer* SoundPlayer::Set(SoundPlayer* player)
{
    SoundPlayer* previous = g_installed;
    g_installed = player;
    return previous;
}
