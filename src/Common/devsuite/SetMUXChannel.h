#pragma once
// TSetMUXChannel: the multiplexer channel dialog's state. The channel the
// programmer's multiplexer is on and the one it should switch to, from 1 to
// the multiplexer's last channel.

#include <QtGlobal>

class TSetMUXChannel
{
public:
    static constexpr int FirstChannel = 1;
    static constexpr int LastShownChannel = 31; // the most the current channel shows

    TSetMUXChannel(int current, int maximum);

    void SetNewChannel(int channel);
    // The channel handed back on OK: the new channel's low byte.
    quint8 Chosen() const { return quint8(NewChannel); }

    int CurrentChannel;
    int MaximumChannel;
    int NewChannel;
};
