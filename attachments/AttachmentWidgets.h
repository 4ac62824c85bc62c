// What the attachment commands work on: the data module, the settings, the box under the
// tree with the splitter above it, and how to learn the current column.
#pragma once

#include <QString>

#include <functional>

class QGroupBox;
class QSplitter;
class TSettings;
class Tdm;

struct TAttachmentWidgets {
    Tdm* dm = nullptr;
    TSettings* settings = nullptr;
    QGroupBox* gb_fuj = nullptr;
    // The splitter whose last part is the box.
    QSplitter* splitter = nullptr;
    // The name of the current column item (up to its "*").
    std::function<QString()> currentColumn;
};
