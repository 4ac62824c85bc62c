/*
 * Reads or writes one row of a notebook's configuration table from the command line. Both commands
 * parse their arguments, bind the table to the notebook, check that the row exists and then go
 * through TSettings. They return 2 for wrong arguments and 1 for a missing row or a failed write;
 * a missing notebook is thrown to the caller.
 */
#include "tools/scrivora-notebook/KeyCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <optional>

#include "datamodule/NotebookSchema.h"
#include "datamodule/Settings.h"
#include "engine/TomePasswordPrompt.h"
#include "engine/TomeTable.h"
#include "platform/ui/Text936.h"
#include "tools/scrivora-notebook/ToolPassword.h"
#include "tools/tome/terminal_prompt.h"

namespace notebook_maker {
namespace {

struct KeyArgs {
    QString notebook;
    QString key;
    QStringList rest;  // what follows NOTEBOOK and KEY
    bool reveal = false;
    std::optional<QString> password;
};

std::optional<KeyArgs> parse(const QStringList& args, bool allowReveal) {
    KeyArgs k;
    QStringList rest = args;
    // Taken out first, because an option still in the list is refused by the loop below.
    k.password = TakeGivenPassword(rest);
    QStringList plain;
    for (const QString& a : rest) {
        // A single "-" passes as a plain argument, which set-key needs; a value starting with "--"
        // is refused.
        if (allowReveal && a == "--reveal")
            k.reveal = true;
        else if (a.startsWith("--"))
            return std::nullopt;
        else
            plain << a;
    }
    if (plain.size() < 2)
        return std::nullopt;
    bool number = false;
    const int key = plain[1].toInt(&number);
    if (!number || key <= 0)
        return std::nullopt;
    k.notebook = plain[0];
    // Written back from the number, so "007" asks for row 7.
    k.key = QString::number(key);
    k.rest = plain.mid(2);
    return k;
}

// Points the configuration table at the notebook; an encrypted one takes the given
// password or asks on the terminal.
void bind(tome::TTomeTable& ini, const KeyArgs& k) {
    if (!QFileInfo::exists(k.notebook))
        throw std::runtime_error(("No such notebook: " + k.notebook).toStdString());
    ini.SetDatabaseName(QFile::encodeName(QFileInfo(k.notebook).absoluteFilePath()).toStdString());
    ini.SetTableName(notebook::schema::kIniTable);
    if (k.password) {
        const std::string given = ui::Text936::encode(*k.password);
        // The prompt keeps its own copy of the password, since it can be called after this
        // function has returned.
        tome::SetPasswordPrompt([given](const std::string&, std::string& password) {
            password = given;
            return true;
        });
    } else {
        tome_cli::installTerminalPrompt();
    }
}

int noRow(const QString& key) {
    std::fprintf(stderr, "scrivora-notebook: the configuration table has no row %s\n", qPrintable(key));
    return 1;
}

}  // namespace

int runGetKey(const QStringList& args) {
    const std::optional<KeyArgs> k = parse(args, true);
    if (!k || !k->rest.isEmpty())
        return 2;
    tome::TTomeTable ini;
    bind(ini, *k);
    TSettings settings(ini);
    if (!settings.HasSetting(k->key))
        return noRow(k->key);
    QString value;
    // For a protected key the stored form is only tested for being empty, so the value itself is
    // not read without --reveal.
    if (TSettings::IsProtectedKey(k->key) && !k->reveal)
        value = settings.ReadStored(k->key).isEmpty() ? QString() : QStringLiteral("(protected)");
    else
        value = settings.ReadSetting(k->key);
    QTextStream(stdout) << value << '\n';
    return 0;
}

int runSetKey(const QStringList& args) {
    const std::optional<KeyArgs> k = parse(args, false);
    if (!k || k->rest.size() != 1)
        return 2;
    QString value = k->rest[0];
    // Takes one line without its line end, before the notebook is touched.
    if (value == QLatin1String("-"))
        value = QTextStream(stdin).readLine();
    tome::TTomeTable ini;
    bind(ini, *k);
    TSettings settings(ini);
    // A key without a row is refused here, before anything is written.
    if (!settings.HasSetting(k->key))
        return noRow(k->key);
    return settings.WriteSetting(k->key, value) ? 0 : 1;
}

}  // namespace notebook_maker
