// The native document stream: a compact binary form of a style sheet and a document.
// docs/document-format.md describes the bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <iosfwd>

#include "platform/richedit/RVDocModel.h"
#include "platform/richedit/RVStyle.h"

class QIODevice;

namespace RVStream {

inline constexpr char kMagic[4] = {'S', 'R', 'V', 'D'};
// The version written; every earlier version still reads.
inline constexpr int kVersion = 2;

QByteArray write(const TRVStyle& sheet, const RVDocModel& doc);

// Reads a stream. Trailing bytes after the document are ignored (stored documents carry
// a trailer). An empty input is an empty document. On failure returns false and sets
// *error; sheet and doc are then left unchanged.
bool read(const QByteArray& bytes, TRVStyle& sheet, RVDocModel& doc, QString* error = nullptr);

bool write(QIODevice& device, const TRVStyle& sheet, const RVDocModel& doc);
bool read(QIODevice& device, TRVStyle& sheet, RVDocModel& doc, QString* error = nullptr);
bool write(std::ostream& out, const TRVStyle& sheet, const RVDocModel& doc);
bool read(std::istream& in, TRVStyle& sheet, RVDocModel& doc, QString* error = nullptr);

// Whether bytes start like a native stream.
bool looksNative(const QByteArray& bytes);

}  // namespace RVStream
