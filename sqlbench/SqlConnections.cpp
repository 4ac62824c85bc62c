/*
 * Opens, closes and sets up the data module's three connections around a run, taking their
 * parameters from the settings and from the user through two replaceable callbacks. A cancelled or
 * failed dialog is not reported, so callers check Connected() after the Ensure methods.
 */
#include "sqlbench/SqlConnections.h"

#include "datamodule/Settings.h"
#include "datamodule/Tdm.h"
#include "platform/sqlaccess/ConnectionStringEditor.h"
#include "platform/sqlaccess/OracleLogon.h"
#include "platform/sqlaccess/SqlConnection.h"

using namespace sqlaccess;

// Both default callbacks capture this, so the object must stay in place as long as they may be
// called.
TSqlConnections::TSqlConnections(Tdm& dm, TSettings& settings, QWidget* window)
    : dm_(dm), settings_(settings), window_(window) {
    OnEditConnectionString = [this](TADOConnection& connection, QString& text) {
        return TConnectionStringEditor::Edit(connection.Name(), text, window_);
    };
    OnLogon = [this](TOracleSession& session) { TOracleLogon::Execute(session, window_); };
    dm_.session->DriverName = OracleDriverName();
}

void TSqlConnections::editString(TADOConnection& connection) {
    QString text = connection.ConnectionString;
    if (OnEditConnectionString(connection, text) && text != connection.ConnectionString)
        connection.ConnectionString = text;
}

void TSqlConnections::EditAdoConnection(SqlKind kind) {
    TADOConnection& c = adoConnection(kind);
    c.Close();
    LoadFromSettings(dm_, settings_, kind);
    editString(c);
}

void TSqlConnections::ConnectOracle() {
    dm_.session->Close();
    EnsureOracleSession();
}

void TSqlConnections::CloseAllConnections() {
    dm_.session->Close();
    dm_.adomssql->Close();
    dm_.adomysql->Close();
}

void TSqlConnections::ReopenLastConnection() {
    // Without this check skNone would reach AdoConnectionOf(), which answers adomysql for any kind
    // but skSqlServer.
    if (lastSqlKind == skNone)
        return;
    TSqlConnection& c = connection(lastSqlKind);
    c.Close();
    c.Open();
}

void TSqlConnections::EnsureOracleSession() {
    TOracleSession& s = *dm_.session;
    LoadFromSettings(dm_, settings_, skOracle);
    if (s.Connected())
        return;
    // Whatever the logon raises ends here; the caller sees a failure as a session that is not
    // connected.
    try {
        OnLogon(s);
    } catch (...) {
    }
}

void TSqlConnections::EnsureAdoConnection(SqlKind kind) {
    TADOConnection& c = adoConnection(kind);
    if (c.Connected())
        return;
    LoadFromSettings(dm_, settings_, kind);
    editString(c);
    // After a cancelled editor the string loaded from the settings is still opened; only an empty
    // one opens nothing.
    if (!c.ConnectionString.isEmpty())
        c.Open();
}

// Writes the keys that LoadFromSettings() reads; the two must change together.
void TSqlConnections::RememberConnection(SqlKind kind) {
    if (kind == skOracle) {
        settings_.WriteSetting(46, dm_.session->LogonUsername);
        settings_.WriteSetting(47, dm_.session->LogonPassword);
        settings_.WriteSetting(48, dm_.session->LogonDatabase);
        return;
    }
    settings_.WriteSetting(keyOf(kind), adoConnection(kind).ConnectionString);
}

void TSqlConnections::DisconnectAll() {
    // The casts give the list one element type, as the session and the ADO connections differ in
    // class.
    for (TSqlConnection* c :
         {static_cast<TSqlConnection*>(dm_.session.get()), static_cast<TSqlConnection*>(dm_.adomssql.get()),
          static_cast<TSqlConnection*>(dm_.adomysql.get())})
        if (c->Connected())
            c->Close();
}
