// The primitive values of the native stream: bytes, LEB128 integers, strings, colours.
// The reader never reads past its end; a malformed value makes it fail for good.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace RVByteIO {

class Writer {
  public:
    QByteArray out;

    void u8(quint8 v) { out.append(char(v)); }
    void uvar(quint64 v) {
        while (v >= 0x80) {
            out.append(char((v & 0x7F) | 0x80));
            v >>= 7;
        }
        out.append(char(v));
    }
    void svar(qint64 v) { uvar((quint64(v) << 1) ^ quint64(v >> 63)); }
    void bytes(const QByteArray& b) {
        uvar(quint64(b.size()));
        out.append(b);
    }
    void str(const QString& s) { bytes(s.toUtf8()); }
    void color(const QColor& c) {
        if (!c.isValid()) {
            u8(0);
            return;
        }
        u8(1);
        u8(quint8(c.red()));
        u8(quint8(c.green()));
        u8(quint8(c.blue()));
    }
};

class Reader {
  public:
    Reader(const char* data, qsizetype size) : p_(data), end_(data + size) {}

    bool ok() const { return ok_; }
    qsizetype remaining() const { return end_ - p_; }
    void fail() { ok_ = false; }

    quint8 u8() {
        if (!ok_ || p_ >= end_) {
            ok_ = false;
            return 0;
        }
        return quint8(*p_++);
    }
    quint64 uvar() {
        quint64 v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            quint8 b = u8();
            if (!ok_)
                return 0;
            v |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                return v;
        }
        ok_ = false;
        return 0;
    }
    qint64 svar() {
        quint64 v = uvar();
        return qint64(v >> 1) ^ -qint64(v & 1);
    }
    int sint() {
        qint64 v = svar();
        if (v < -1000000000 || v > 1000000000)
            ok_ = false;
        return ok_ ? int(v) : 0;
    }
    int uint() {
        quint64 v = uvar();
        if (v > 1000000000)
            ok_ = false;
        return ok_ ? int(v) : 0;
    }
    // A count of elements that each take at least one byte.
    int count() {
        quint64 n = uvar();
        if (n > quint64(remaining()))
            ok_ = false;
        return ok_ ? int(n) : 0;
    }
    QByteArray bytes() {
        const qsizetype n = length();
        QByteArray b(p_, n);
        p_ += n;
        return b;
    }
    // Decoded where it lies, without a copy of the bytes first.
    QString str() {
        const qsizetype n = length();
        QString s = QString::fromUtf8(p_, n);
        p_ += n;
        return s;
    }
    QColor color() {
        quint8 tag = u8();
        if (tag == 0)
            return {};
        if (tag != 1) {
            ok_ = false;
            return {};
        }
        int r = u8(), g = u8(), b = u8();
        return QColor(r, g, b);
    }

  private:
    // The length of a byte string; 0 (and failed) when it runs past the end.
    qsizetype length() {
        quint64 n = uvar();
        if (!ok_ || n > quint64(remaining())) {
            ok_ = false;
            return 0;
        }
        return qsizetype(n);
    }

    const char* p_;
    const char* end_;
    bool ok_ = true;
};

}  // namespace RVByteIO
