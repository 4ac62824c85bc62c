// tome info: the blocks of an engine file and its tables.
#include <sys/stat.h>

#include <cstdio>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "engine/TomeBytes.h"
#include "engine/TomeFormat.h"
#include "platform/dataset/DatabaseError.h"

namespace tome_cli {

namespace {
const char* onOff(bool b) {
    return b ? "on" : "off";
}

// Each name brings its own leading space, so the result can be printed straight after the closing
// bracket of the field list. Primary and unique give " primary unique"; no bits give an empty
// string.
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
    // The signature block is shown first, also for a file that then fails to open. Only a
    // regular file is read here: opening a FIFO would wait for a writer.
    struct stat st;
    std::FILE* raw = stat(args.at(0).c_str(), &st) == 0 && S_ISREG(st.st_mode)
                         ? std::fopen(args.at(0).c_str(), "rb")
                         : nullptr;
    if (raw) {
        // The buffer is zeroed because a file of 7 to 11 bytes passes the length test below, and
        // its missing version bytes would otherwise be indeterminate.
        uint8_t sig[tome::kSignatureSize] = {};
        const size_t got = std::fread(sig, 1, sizeof sig, raw);
        std::fclose(raw);
        // With fewer than seven bytes there is no whole signature to show, so nothing is printed
        // and the open below decides what to report.
        if (got >= 7) {
            // The length comes from sizeof, so the comparison does not depend on a terminating
            // zero after the magic bytes.
            const bool valid =
                tome::GetFixedText(sig, 7) == std::string(tome::kTomeMagic, sizeof tome::kTomeMagic);
            std::printf("signature: ");
            for (int i = 0; i < 7; ++i)
                std::printf("%02x ", sig[i]);
            std::printf("%s\n", valid ? "(valid)" : "(invalid)");
            std::printf("version: %s\n", tome::GetFixedText(sig + 7, 5).c_str());
        }
    }
    tome::TTomeFileIO file;
    const auto password = passwordIfGiven(args);
    // The password is verified only when one was given. Without one an encrypted file is still
    // opened and described, and only its comments are withheld; with a wrong one the command ends
    // in "Access denied".
    openDatabase(file, args.at(0), true, args, password.has_value());
    const tome::TTomeOptions& o = file.Options();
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
    // This case has to come first: past it, either a password was given or the file is not
    // encrypted, and an empty password is passed on for the latter.
    if (o.Encrypted && !password)
        std::printf("comments: (encrypted; give --password)\n");
    else if (file.GetComments(utf8To936(password.value_or("")), comments))
        std::printf("comments: %s\n", jsonQuote(cp936ToUtf8(comments)).c_str());
    else
        dataset::DatabaseError("Cannot read the comments");

    const std::vector<std::string> names = file.GetTableNames();
    std::printf("tables: %zu\n", names.size());
    for (const std::string& name : names) {
        // The name is used as GetTableNames returned it. It is in code page 936 already and is
        // converted only for printing.
        tome::TTomeTableIO t(file, name);
        t.OpenTable();
        // The row count is the length of the list that dump walks in natural order, so it can be
        // smaller than the slot count.
        std::printf("table %s: %d slots, %zu rows, last autoinc %d\n", cp936ToUtf8(name).c_str(),
                    t.Descriptor().SlotCount, t.OrderList(-1).size(), t.Descriptor().LastAutoInc);
        for (const tome::TTomeFieldDef& f : t.FieldDefs()) {
            std::printf("  field %s %s", cp936ToUtf8(f.Name).c_str(), fieldTypeName(f.Type));
            // A size of zero is left out, so such a field shows only its name and type.
            if (f.Size)
                std::printf(" %d", f.Size);
            std::printf("%s\n", f.Processing ? " raw" : "");
        }
        for (const tome::TTomeIndexDef& x : t.IndexDefs()) {
            std::string fields;
            // Field numbers index FieldDefs directly and so count from zero. Numbers 0 and 2 give
            // the first and third field names joined by a comma.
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
