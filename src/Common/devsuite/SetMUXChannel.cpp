#include "Common/devsuite/SetMUXChannel.h"

#include <algorithm>

TSetMUXChannel::TSetMUXChannel(int current, int maximum)
    : CurrentChannel(std::clamp(current, FirstChannel, LastShownChannel)),
      MaximumChannel(std::max(maximum, FirstChannel)), NewChannel(FirstChannel)
{
    SetNewChannel(current);
}

void TSetMUXChannel::SetNewChannel(int channel)
{
    NewChannel = std::clamp(channel, FirstChannel, MaximumChannel);
}
