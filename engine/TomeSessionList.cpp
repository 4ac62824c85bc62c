/*
 * Keeps the registry of live sessions and of the components that follow a session's name, and
 * answers lookups by name or by owner. Both kinds are held as raw pointers added and removed one
 * by one; the list owns only the default session. Lookups and changes take the same recursive
 * lock, so a thread that already holds it through Lock() can call them too.
 */
#include "engine/TomeSessionList.h"

#include <algorithm>

#include "engine/TomeCollation.h"
#include "engine/TomeSession.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

bool SameSessionName(const std::string& a, const std::string& b) {
    return CompareText(a, b, true) == 0;
}

TTomeSessionList& TTomeSessionList::Instance() {
    static TTomeSessionList list;
    return list;
}

TTomeSessionList::TTomeSessionList() {
    // The constructor of a session adds it to this list, which is being built: set the
    // pointer first so that the session finds no other "Default".
    default_ = new TTomeSession("Session", nullptr, this);
}

// The body runs before the members are destroyed, so the lock and the vectors still exist while
// the default session's destructor runs.
TTomeSessionList::~TTomeSessionList() {
    // Sessions still alive at the end of the process are left to the system; only the
    // default session belongs to the list.
    delete default_;
}

TTomeSession* TTomeSessionList::FindSessionOrNull(const std::string& name) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (name.empty())
        return default_;
    for (TTomeSession* s : sessions_)
        if (SameSessionName(s->SessionName(), name))
            return s;
    return nullptr;
}

TTomeSession& TTomeSessionList::FindSession(const std::string& name) {
    TTomeSession* s = FindSessionOrNull(name);
    // The error call must raise, because the line after the check dereferences the pointer.
    if (!s)
        dataset::DatabaseErrorFmt("Invalid session name %s", name);
    return *s;
}

std::vector<TTomeSession*> TTomeSessionList::Sessions() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    return sessions_;
}

std::vector<std::string> TTomeSessionList::GetSessionNames() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    std::vector<std::string> names;
    for (TTomeSession* s : sessions_)
        names.push_back(s->SessionName());
    return names;
}

// Search and insert happen under one lock, so two threads cannot get the same number. With 1, 2
// and 4 taken the loop stops at 3; once 1 is released, the next caller gets 1.
int TTomeSessionList::TakeAutoNumber() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    int n = 1;
    while (autoNumbers_.count(n))
        ++n;
    autoNumbers_.insert(n);
    return n;
}

void TTomeSessionList::ReleaseAutoNumber(int number) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    autoNumbers_.erase(number);
}

void TTomeSessionList::AddSession(TTomeSession* session) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    sessions_.push_back(session);
}

void TTomeSessionList::RemoveSession(TTomeSession* session) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), session), sessions_.end());
}

void TTomeSessionList::AddClient(TTomeSessionClient* client) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    clients_.push_back(client);
}

void TTomeSessionList::RemoveClient(TTomeSessionClient* client) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

std::vector<TTomeSessionClient*> TTomeSessionList::ClientsOf(const void* owner) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    std::vector<TTomeSessionClient*> found;
    // Components without an owner would otherwise all match each other through their null owner.
    if (!owner)
        return found;
    for (TTomeSessionClient* c : clients_)
        if (c->Owner() == owner)
            found.push_back(c);
    return found;
}

}  // namespace tome
