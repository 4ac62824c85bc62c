// What the engine file subcommands share: opening a database with its password, field
// type names, text conversion between UTF-8 and code page 936, and the JSON forms of
// field values.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/TomeFileIO.h"
#include "engine/TomeTableIO.h"
#include "json.h"

namespace tome_cli {

class Args;

// Opens a database file. When `needKey` is set and the file is encrypted, the password
// (--password, else the TOME_PASSWORD environment variable, else asked on the terminal)
// must match: "Access denied".
void openDatabase(tome::TTomeFileIO& file, const std::string& path, bool readOnly, const Args& args,
                  bool needKey);
// The password given by --password or TOME_PASSWORD, empty when none.
std::string givenPassword(const Args& args);
// The same, or nothing when neither gives one (then the terminal may be asked).
std::optional<std::string> passwordIfGiven(const Args& args);

// Field type code of a tool type name ("string", "integer", ...), or 0.
int fieldTypeOfName(const std::string& name);
const char* fieldTypeName(int type);

std::string utf8To936(const std::string& utf8);
std::string cp936ToUtf8(const std::string& text);

std::string base64Encode(const std::string& bytes);
// Standard base64; UsageError-free: throws std::runtime_error on bad input.
std::string base64Decode(const std::string& text);

// Converts a JSON value to the plain stored form of a field (slot bytes, or the blob's
// bytes); std::runtime_error naming the field on a value of the wrong form.
std::string valueFromJson(const tome::TTomeFieldDef& field, const JsonValue& value);
// The JSON form of a field's plain stored form.
JsonValue valueToJson(const tome::TTomeFieldDef& field, const std::string& stored);

// Runs a subcommand so that its failure messages reach the terminal in UTF-8: engine
// messages naming tables or fields hold code page 936 text.
int withTerminalMessages(const std::function<int()>& command);

}  // namespace tome_cli
