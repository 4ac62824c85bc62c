// tome info: the blocks of an engine file and its tables.
#include <cstdio>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeBytes.h"
#include "platform/dataset/DatabaseError.h"

namespace tome_cli {

namespace {
const char* onOff(bool b) {
    return b ? "on" : "off";
}

std::string indexOptions(uint8_t o) {
    std::string s;
    const std::pair<uint8_t, const char*> names[] = {{tome::tiPrimary, " primary"},
                                                     {tome::tiUnique, " unique"},
                                                     {tome::tiDescending, " descending"},
                                                     {tome::tiCaseInsensitive, " case-insensitive"}};
    for (const auto& [bit, name] : names)
        if (o & bit)
            s += name;
    return s;
}
}  // namespace

namespace {
int infoBody(const CommandArgs& argv) {
    Args args(argv, {"password"}, {});
    args.requirePositional(1, 1);
    tome::TTomeFileIO file;
    const bool passwordGiven = !givenPassword(args).empty() || args.value("password");
    openDatabase(file, args.at(0), true, args, passwordGiven);
    uint8_t sig[tome::kSignatureSize];
    file.Stream().Read(0, sig, sizeof sig);
    const tome::TTomeOptions& o = file.Options();
    std::printf("signature: %s\n", tome::GetFixedText(sig, 7).c_str());
    std::printf("version: %s\n", tome::GetFixedText(sig + 7, 5).c_str());
    if (o.BlobCompression)
        std::printf("compression: on (%s, level %d)\n", o.CompressionAlgorithm.c_str(), o.CompressionLevel);
    else
        std::printf("compression: off\n");
    if (o.Encrypted)
        std::printf("encryption: on (%s, mode %d)\n", o.EncryptionAlgorithm.c_str(), o.EncryptionMode);
    else
        std::printf("encryption: off\n");
    std::printf("verify blob writes: %s\n", onOff(o.VerifyBlobWrites));
    std::string comments;
    if (o.Encrypted && !passwordGiven)
        std::printf("comments: (encrypted; give --password)\n");
    else if (file.GetComments(utf8To936(givenPassword(args)), comments))
        std::printf("comments: %s\n", jsonQuote(cp936ToUtf8(comments)).c_str());
    else
        dataset::DatabaseError("Cannot read the comments");

    const std::vector<std::string> names = file.GetTableNames();
    std::printf("tables: %zu\n", names.size());
    for (const std::string& name : names) {
        tome::TTomeTableIO t(file, name);
        t.OpenTable();
        std::printf("table %s: %d slots, %zu rows, last autoinc %d\n", cp936ToUtf8(name).c_str(),
                    t.Descriptor().SlotCount, t.OrderList(-1).size(), t.Descriptor().LastAutoInc);
        for (const tome::TTomeFieldDef& f : t.FieldDefs()) {
            std::printf("  field %s %s", cp936ToUtf8(f.Name).c_str(), fieldTypeName(f.Type));
            if (f.Size)
                std::printf(" %d", f.Size);
            std::printf("%s\n", f.Processing ? " raw" : "");
        }
        for (const tome::TTomeIndexDef& x : t.IndexDefs()) {
            std::string fields;
            for (int n : x.FieldNumbers)
                fields += (fields.empty() ? "" : ",") + cp936ToUtf8(t.FieldDefs()[n].Name);
            std::printf("  index %s (%s)%s\n", cp936ToUtf8(x.Name).c_str(), fields.c_str(),
                        indexOptions(x.Options).c_str());
        }
    }
    return 0;
}

}  // namespace

int runInfo(const CommandArgs& argv) {
    return withTerminalMessages([&] { return infoBody(argv); });
}

}  // namespace tome_cli
