#include "commands.h"

namespace tome_cli {

// Subcommand entry points, defined in their cmd_*.cpp files.
int runDigest(const CommandArgs& args);
int runCipher(const CommandArgs& args);

const std::vector<Command>& commands() {
    static const std::vector<Command> list = {
        {"digest", "tome digest ALGO [--format 16|64|0] (TEXT | --hex HEX)",
         "print a digest (sha, md4, ripemd160, crc32, xor32) of a text or of hex bytes", runDigest},
        {"cipher",
         "tome cipher ALGO --mode N (--encode | --decode) (--password TEXT | --password-hex HEX) "
         "[--chunks N1,N2,...] HEX",
         "encode or decode hex bytes with blowfish, twofish or gost under a password", runCipher},
    };
    return list;
}

}  // namespace tome_cli
