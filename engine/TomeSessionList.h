// The process-wide list of sessions, created with the "Default" session on first use.
// One recursive lock guards session activation, the naming numbers and the lookup and
// creation of databases; a thread may take it repeatedly.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tome {

class TTomeSession;

// A database or dataset component that follows the name of a self-naming session of
// its owner (see TTomeSession::SetAutoSessionName).
class TTomeSessionClient {
  public:
    virtual ~TTomeSessionClient() = default;
    virtual const void* Owner() const = 0;
    virtual void TakeSessionName(const std::string& name) = 0;
};

class TTomeSessionList {
  public:
    static TTomeSessionList& Instance();
    TTomeSessionList(const TTomeSessionList&) = delete;
    TTomeSessionList& operator=(const TTomeSessionList&) = delete;

    std::recursive_mutex& Lock() { return lock_; }
    TTomeSession& Default() { return *default_; }
    // The session of the name (ignoring case); the "Default" session for an empty name;
    // "Invalid session name %s" when none has the name.
    TTomeSession& FindSession(const std::string& name);
    TTomeSession* FindSessionOrNull(const std::string& name);
    std::vector<TTomeSession*> Sessions();
    std::vector<std::string> GetSessionNames();

    // The lowest free number for a self-naming session, and its release.
    int TakeAutoNumber();
    void ReleaseAutoNumber(int number);

    // Called by sessions and components themselves.
    void AddSession(TTomeSession* session);
    void RemoveSession(TTomeSession* session);
    void AddClient(TTomeSessionClient* client);
    void RemoveClient(TTomeSessionClient* client);
    std::vector<TTomeSessionClient*> ClientsOf(const void* owner);

  private:
    TTomeSessionList();
    ~TTomeSessionList();

    std::recursive_mutex lock_;
    std::vector<TTomeSession*> sessions_;
    std::vector<TTomeSessionClient*> clients_;
    std::set<int> autoNumbers_;
    TTomeSession* default_ = nullptr;
};

// Session names compare ignoring case, by the engine's collation.
bool SameSessionName(const std::string& a, const std::string& b);

}  // namespace tome
