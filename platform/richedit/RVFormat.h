// How style numbers, tags and item settings live as properties of Qt text formats,
// and how a style of the sheet turns into a Qt format.
#pragma once

#include <QTextFormat>

#include "platform/richedit/RVDocModel.h"
#include "platform/richedit/RVStyle.h"

class QTextCharFormat;
class QTextBlockFormat;
class QTextListFormat;
class QTextTableFormat;

namespace RVFormat {

enum Property {
    TextStyleNo = QTextFormat::UserProperty + 1,  // int, on character formats
    Tag,                                          // QString, on character formats
    ParaStyleNo,                                  // int, on block formats
    CheckpointName,                               // QString, on character formats
    CheckpointTag,                                // QString, on character formats
    CheckpointId,                                 // qlonglong, on character formats
    ListStyleNo,                                  // int, on list formats
    ListLevel,                                    // int, on list formats
    PictureName,                                  // QString, on image formats
    LineWidth,                                    // int, on line objects
    LineStyle,                                    // int, on line objects
    LineColor,                                    // QColor, on line objects
    TableBorderStyle,                             // int, on table formats
    TableBorderWidth,                             // int, on table formats
    TableCellBorderWidth,                         // int, on table formats
    TableVRuleWidth,                              // int, on table formats
    TableHRuleWidth,                              // int, on table formats
    TableBorderColor,                             // QColor, on table formats
};

inline constexpr int kLineObjectType = QTextFormat::UserObject + 1;

QTextCharFormat charFormat(const TRVStyle& sheet, int styleNo, const QString& tag = {});
QTextBlockFormat blockFormat(const TRVStyle& sheet, int paraNo);
QTextListFormat listFormat(const TRVStyle& sheet, int listNo, int level);
QTextTableFormat tableFormat(const RVTableBorders& borders);
RVTableBorders tableBorders(const QTextTableFormat& format);

int textStyleOf(const QTextFormat& f);  // 0 when the property is missing
int paraStyleOf(const QTextFormat& f);
bool isLine(const QTextFormat& f);

// A checkpoint lives on the character format of its item (a run, a picture, a line; the
// block's character format for an empty paragraph). Each checkpoint has its own id:
// when Qt splits a run, every piece keeps the id, and the checkpoint stays one.
qint64 checkpointIdOf(const QTextFormat& f);  // 0 without a checkpoint
RVCheckpoint checkpointOf(const QTextFormat& f);
// Gives f the checkpoint under a new id.
void setCheckpoint(QTextCharFormat& f, const RVCheckpoint& cp);
// Gives f the checkpoint properties of from (none when from has none).
QTextCharFormat withCheckpointOf(QTextCharFormat f, const QTextFormat& from);

// The text style of the sheet that describes a Qt character format (pasted HTML).
TRVTextStyle styleFromFormat(const QTextCharFormat& f, const TRVTextStyle& base);

}  // namespace RVFormat
