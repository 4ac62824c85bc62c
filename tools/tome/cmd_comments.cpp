// tome comments: prints or replaces the database comment text.
#include <cstdio>

#include "args.h"
#include "cmd_support.h"
#include "commands.h"
#include "platform/dataset/DatabaseError.h"

namespace tome_cli {

namespace {
int commentsBody(const CommandArgs& argv) {
    Args args(argv, {"password", "set"}, {});
    args.requirePositional(1, 1);
    // An empty --set text still counts as given, so it takes the writing path instead of printing.
    const auto text = args.value("set");
    tome::TTomeFileIO file;
    // The file is opened read-only unless there is a text to write. The last argument asks for the
    // password check on an encrypted file.
    openDatabase(file, args.at(0), !text, args, true);
    const std::string password = utf8To936(givenPassword(args));
    if (text) {
        file.CheckModifiable();
        // A text that is not valid UTF-8 makes utf8To936 throw before SetComments is entered.
        if (!file.SetComments(password, utf8To936(*text)))
            dataset::DatabaseError("Cannot write the comments");
        return 0;
    }
    std::string comments;
    if (!file.GetComments(password, comments))
        dataset::DatabaseError("Cannot read the comments");
    std::printf("%s\n", cp936ToUtf8(comments).c_str());
    return 0;
}

}  // namespace

int runComments(const CommandArgs& argv) {
    return withTerminalMessages([&] { return commentsBody(argv); });
}

}  // namespace tome_cli
