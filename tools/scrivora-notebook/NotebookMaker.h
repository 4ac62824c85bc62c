// Makes new notebook files through the engine: the notebook database with its three
// tables, the column rows and the configuration rows, and the attachment store beside it.
#pragma once

#include <QString>

namespace notebook_maker {

struct NotebookOptions {
    QString password;                                   // empty: not encrypted
    bool compress = false;                              // compressed blobs
    bool attachmentStore = true;                        // the ".xdb" file beside the notebook
    bool sample = false;                                // a welcome tree with documents
    QString exportFolder;                               // key 8; empty: a folder in the user's home
    QString title = QStringLiteral("Scrivora 笔记本");  // key 3
};

// Creates the notebook `path` and its attachment store (neither may exist yet); raises
// dataset::EDatabaseError and then leaves neither file behind.
void MakeNotebook(const QString& path, const NotebookOptions& options);

// Writes the placeholder document shown for empty documents: a picture and no text.
void WritePlaceholder(const QString& path);

// The default notebook of a program folder.
inline constexpr const char* kDefaultNotebook = "notebook.mdb";

// Writes into the program folder `dir` (made when missing) what is missing of: the
// placeholder document, the default sample notebook with its attachment store, and the
// default-database file naming it. Existing files are kept, so a notebook in use is never
// replaced. Returns false when the folder or a file cannot be written.
bool MakeProgramFolder(const QString& dir);

}  // namespace notebook_maker
