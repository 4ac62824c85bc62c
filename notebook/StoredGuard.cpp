/*
 * Detects a change of a stored document by its SHA-256 digest: remember keeps the digest of the
 * bytes loaded or saved, and check reads the stored bytes again and compares.
 */
#include "notebook/StoredGuard.h"

#include <QCryptographicHash>

#include "engine/TomeStoredRow.h"
#include "engine/TomeTable.h"

namespace {

QByteArray digestOf(const char* data, qsizetype size) {
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256);
}

}  // namespace

void TStoredGuard::remember(const std::string& stored) {
    digest_ = digestOf(stored.data(), qsizetype(stored.size()));
}

void TStoredGuard::remember(const QByteArray& stored) {
    digest_ = digestOf(stored.constData(), stored.size());
}

TStoredGuard::State TStoredGuard::check(tome::TTomeTable& table, const QString& column) const {
    // A deleted record is ruled out before its column is read.
    if (!tome::CurrentRowStored(table))
        return State::Deleted;
    const std::string stored = tome::ReadStoredBlob(table, column.toStdString());
    // Until remember has been called the digest is empty and matches no hash, so an existing
    // record counts as Changed.
    return digestOf(stored.data(), qsizetype(stored.size())) == digest_ ? State::Unchanged : State::Changed;
}
