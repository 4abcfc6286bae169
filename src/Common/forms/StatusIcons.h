#pragma once
// The row status pictures of the collection lists: found, missing, chained.

#include <QIcon>

namespace StatusIcons {

// The picture of status image 1, 2 or 3; none for another value.
QIcon Icon(int status);

} // namespace StatusIcons
