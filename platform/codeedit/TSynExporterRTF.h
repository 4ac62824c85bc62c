// Writes lines of SQL as RTF coloured by a TSynSQLSyn, and puts the result on the
// clipboard. No background colour is written; one \par ends every line, the last too.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

class TSynSQLSyn;
class TSynEdit;

class TSynExporterRTF {
  public:
    TSynExporterRTF() = default;

    // Not owned; nullptr exports plain text in the base font.
    void setHighlighter(TSynSQLSyn* highlighter) { highlighter_ = highlighter; }
    TSynSQLSyn* highlighter() const { return highlighter_; }

    // Base font of the export: "Courier New", 10 points, black.
    QString fontName() const { return fontName_; }
    void setFontName(const QString& name) { fontName_ = name; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int points) { fontSize_ = points; }

    // Exports lines and keeps the result for copyToClipboard.
    QByteArray exportAll(const QStringList& lines);
    QByteArray exportAll(const TSynEdit& editor);

    // The last export; empty before the first.
    QByteArray rtf() const { return rtf_; }
    // Places the last export on the clipboard as "text/rtf" and "application/rtf", with its
    // lines as plain text, replacing what the clipboard held.
    void copyToClipboard() const;

  private:
    QPointer<TSynSQLSyn> highlighter_;
    QString fontName_ = QStringLiteral("Courier New");
    int fontSize_ = 10;
    QByteArray rtf_;
    QString plain_;
};
