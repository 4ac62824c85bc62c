// The attachment image list: 18 pictures addressed by the index the configuration rows
// give for a file extension (10 for any other file).
#pragma once

#include <QIcon>

class TAttachmentIcons {
  public:
    static constexpr int kCount = 18;
    static constexpr int kOtherFile = 10;
    // The picture of `index`; an index outside the list gives the one of other files.
    static QIcon icon(int index);
};
