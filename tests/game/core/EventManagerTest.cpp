// The event bus: order, identity of listeners, snapshots during notification, Clear, payloads.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/core/EventManager.h"

using Quillon::Game::EventListener;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventPayload;
using Quillon::Game::QnEventType;

namespace {

// A subscriber that records which of its operations ran, in order, into a shared journal.
struct Recorder {
    std::string name;
    // Points at the fixture's journal, not owned. The recorders of a test write into the same
    // vector, so the order of its entries is the order in which the bus called them.
    std::vector<std::string>* journal;
    void OnEvent() { journal->push_back(name); }
    // Reads the payload as a float with -1 as the fallback, then writes six decimals as
    // std::to_string does: a payload of 1.0f gives "A:1.000000".
    void OnPayload(const QnEventPayload& p) { journal->push_back(name + ":" + std::to_string(Quillon::Game::PayloadFloat(p, -1))); }
    void OnOther() { journal->push_back(name + "/other"); }
};

struct Base {
    virtual ~Base() = default;
    int baseCalls = 0;
    void OnBase() { ++baseCalls; }
};
// Comes first among the bases of Derived and has a size of its own, so Base can't start at the
// object's address.
struct Padding {
    virtual ~Padding() = default;
    int pad = 0;
};
// Multiple inheritance puts the Base part at another address than the whole object.
struct Derived : Padding, Base {};

// The subscriptions are static and outlive a test, while the listeners point at recorders on the
// test's stack. Clearing before and after each test keeps a later notification from calling into
// objects that are gone, and lets a test count entries from zero.
class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { EventManager::Clear(); }
    void TearDown() override { EventManager::Clear(); }
    std::vector<std::string> journal;
};

// The bus calls listeners in the order of registration and holds one entry per identity. Adding a
// known listener again takes the old entry out and appends the new one, so A, B, A ends as B, A.
TEST_F(EventBusTest, RegistrationOrderAndReAddingMovesToTheEnd) {
    Recorder a{"A", &journal}, b{"B", &journal}, c{"C", &journal};
    const auto K = QnEventType::GAME_CLEAR;
    struct Case {
        const char* what;
        std::vector<Recorder*> adds;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"one listener added twice is called once", {&a, &a}, {"A"}},
        {"A, B, then A again: B before A", {&a, &b, &a}, {"B", "A"}},
        {"registration order", {&a, &b, &c}, {"A", "B", "C"}},
        {"re-adding the middle one moves it last", {&a, &b, &c, &b}, {"A", "C", "B"}},
    };
    for (const Case& tc : cases) {
        EventManager::Clear();
        journal.clear();
        // Builds a new listener at each turn, so a repeated pointer in the list is matched by
        // object and method, not by the listener value that was passed before.
        for (Recorder* r : tc.adds) EventManager::AddListener(K, EventListener::Bind(r, &Recorder::OnEvent));
        EventManager::Notify(K);
        EXPECT_EQ(journal, tc.expected) << tc.what;
    }
}

// RemoveListener finds an entry by object and bound method under the one key it is given. A caller
// therefore needs no stored handle: binding the same pair again gives something equal to what was
// registered.
TEST_F(EventBusTest, AFreshlyBuiltListenerRemovesTheRegisteredOne) {
    Recorder a{"A", &journal}, b{"B", &journal};
    const auto K = QnEventType::RESTART;
    EventManager::AddListener(K, EventListener::Bind(&a, &Recorder::OnEvent));
    EventManager::AddListener(K, EventListener::Bind(&b, &Recorder::OnEvent));

    // Same operation on another object, or another operation on the same object, is not the listener.
    EventManager::RemoveListener(K, EventListener::Bind(&a, &Recorder::OnOther));
    EventManager::RemoveListener(K, EventListener::Bind(&a, &Recorder::OnPayload));
    EventManager::RemoveListener(QnEventType::NEXT_LEVEL, EventListener::Bind(&a, &Recorder::OnEvent));
    EventManager::Notify(K);
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B"}));

    journal.clear();
    EventManager::RemoveListener(K, EventListener::Bind(&a, &Recorder::OnEvent));
    EventManager::Notify(K);
    EXPECT_EQ(journal, (std::vector<std::string>{"B"}));

    // The last listener removed: the entry stays, empty, and a notification does nothing.
    journal.clear();
    EventManager::RemoveListener(K, EventListener::Bind(&b, &Recorder::OnEvent));
    EXPECT_TRUE(EventManager::HasEntry(K));
    EXPECT_EQ(EventManager::ListenerCount(K), 0);
    EXPECT_NO_THROW(EventManager::Notify(K));
    EXPECT_TRUE(journal.empty());

    // Removing something never registered, under a key nobody used, changes nothing.
    EventManager::RemoveListener(QnEventType::THRUSTING, EventListener::Bind(&b, &Recorder::OnEvent));
    EXPECT_FALSE(EventManager::HasEntry(QnEventType::THRUSTING));
    EXPECT_NO_THROW(EventManager::Notify(QnEventType::THRUSTING));
}

// Bind has to reduce both pointers to the same complete object. If the raw Base address were
// compared with the Derived address, the second add would make a second entry and baseCalls would
// be 2 after one notification.
TEST_F(EventBusTest, IdentityIsTheObjectItselfWhateverBaseItIsSeenThrough) {
    Derived d;
    const auto K = QnEventType::TITLE_MENU;
    EventManager::AddListener(K, EventListener::Bind(&d, &Base::OnBase));
    Base* asBase = &d;
    // Guards the test itself: were the two addresses equal, the checks below would pass even for a
    // bus that compares raw pointers.
    ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(&d));
    EventManager::AddListener(K, EventListener::Bind(asBase, &Base::OnBase));  // the same listener
    EventManager::Notify(K);
    EXPECT_EQ(d.baseCalls, 1);
    EventManager::RemoveListener(K, EventListener::Bind(asBase, &Base::OnBase));
    EventManager::Notify(K);
    EXPECT_EQ(d.baseCalls, 1);
}

TEST_F(EventBusTest, KeyedAndFreeFunctionListenersHaveIdentityToo) {
    // Static because a local struct's functions can't use automatic variables of the enclosing
    // test. It is zeroed apart from its declaration, since a static keeps its value if the test
    // runs again in the same process.
    static int freeCalls;
    freeCalls = 0;
    struct Free {
        static void Hit() { ++freeCalls; }
    };
    int owner = 0, lambdaCalls = 0;
    const auto K = QnEventType::GAMETIME_START;
    EventManager::AddListener(K, EventListener::Bind(&Free::Hit));
    EventManager::AddListener(K, EventListener::Keyed(&owner, "count", [&] { ++lambdaCalls; }));
    // The owner and the name make the identity and the callable does not count. The second add
    // replaces the first, so one notification adds 100 and not 1 or 101.
    EventManager::AddListener(K, EventListener::Keyed(&owner, "count", [&] { lambdaCalls += 100; }));  // same identity: one entry
    EventManager::Notify(K);
    EXPECT_EQ(freeCalls, 1);
    EXPECT_EQ(lambdaCalls, 100);
    EXPECT_EQ(EventManager::ListenerCount(K), 2);

    // Same owner but another name: nothing matches, so the "count" listener is still called and
    // takes lambdaCalls from 100 to 200.
    EventManager::RemoveListener(K, EventListener::Keyed(&owner, "other", [] {}));
    EventManager::RemoveListener(K, EventListener::Bind(&Free::Hit));
    EventManager::Notify(K);
    EXPECT_EQ(freeCalls, 1);
    EXPECT_EQ(lambdaCalls, 200);
    // An empty lambda is enough to remove it, as only owner and name are compared.
    EventManager::RemoveListener(K, EventListener::Keyed(&owner, "count", [] {}));
    EXPECT_EQ(EventManager::ListenerCount(K), 0);
}

// Listeners that change the subscriptions of the key being notified only affect later notifications.
TEST_F(EventBusTest, ChangesFromInsideAListenerWaitForTheNextNotification) {
    const auto K = QnEventType::GAME_OVER;
    struct Actor {
        std::vector<std::string>* journal;
        Recorder* late;
        Actor* victim = nullptr;
        void AddLate() {
            journal->push_back("adder");
            // Runs during the notification of this same key, and again in the second one, where
            // "late" is already registered: re-adding it must not disturb the round under way.
            EventManager::AddListener(QnEventType::GAME_OVER, EventListener::Bind(late, &Recorder::OnEvent));
        }
        void RemoveVictim() {
            journal->push_back("remover");
            EventManager::RemoveListener(QnEventType::GAME_OVER, EventListener::Bind(victim, &Actor::Victim));
        }
        void Victim() { journal->push_back("victim"); }
    };
    Recorder late{"late", &journal};
    Actor adder{&journal, &late}, remover{&journal, &late}, victim{&journal, &late};
    remover.victim = &victim;
    EventManager::AddListener(K, EventListener::Bind(&adder, &Actor::AddLate));
    EventManager::AddListener(K, EventListener::Bind(&remover, &Actor::RemoveVictim));
    EventManager::AddListener(K, EventListener::Bind(&victim, &Actor::Victim));

    EventManager::Notify(K);
    // The victim still runs although the remover before it has taken it out, and "late" doesn't
    // run although it was added: Notify works from the list as it stood at the start.
    EXPECT_EQ(journal, (std::vector<std::string>{"adder", "remover", "victim"}));
    journal.clear();
    EventManager::Notify(K);
    // The listener added during the first notification runs now; the removed one does not.
    EXPECT_EQ(journal, (std::vector<std::string>{"adder", "remover", "late"}));
}

// An exception from a listener passes out of Notify to the caller, and the listeners after it are
// skipped. The thrower has to be added first, or an empty journal would not prove that "after" was
// never reached.
TEST_F(EventBusTest, AThrowingListenerEndsTheNotification) {
    Recorder after{"after", &journal};
    struct Thrower {
        void Fail() { throw std::runtime_error("listener failed"); }
    } thrower;
    const auto K = QnEventType::NEXT_LEVEL;
    EventManager::AddListener(K, EventListener::Bind(&thrower, &Thrower::Fail));
    EventManager::AddListener(K, EventListener::Bind(&after, &Recorder::OnEvent));
    EXPECT_THROW(EventManager::Notify(K), std::runtime_error);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventBusTest, ClearEmptiesTheMapAndInitIsHarmless) {
    Recorder a{"A", &journal};
    EventManager::AddListener(QnEventType::SOUND_CHANGED, EventListener::Bind(&a, &Recorder::OnPayload));
    EventManager::AddListener(QnEventType::MUSIC_CHANGED, EventListener::Bind(&a, &Recorder::OnPayload));
    EXPECT_EQ(EventManager::EntryCount(), 2);
    EventManager::Clear();
    EXPECT_EQ(EventManager::EntryCount(), 0);
    EventManager::Init();
    EventManager::Notify(QnEventType::SOUND_CHANGED, 1.0f);
    EXPECT_TRUE(journal.empty());
    // The bus works again after a clear.
    EventManager::AddListener(QnEventType::SOUND_CHANGED, EventListener::Bind(&a, &Recorder::OnPayload));
    EventManager::Notify(QnEventType::SOUND_CHANGED, 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:1.000000"}));
}

TEST_F(EventBusTest, PayloadsArriveAsSent) {
    engine::World world;
    engine::SceneObject* block = world.CreateObject("Door");
    // Starts at a value that no notification produces, neither a sent 0 or 1 nor the fallback -5,
    // so no check can pass on the starting value.
    float volume = -1;
    engine::SceneObject* touched = nullptr;
    bool sawNone = false;
    int owner = 0;
    EventManager::AddListener(QnEventType::MUSIC_CHANGED, EventListener::Keyed(&owner, "music", [&](const QnEventPayload& p) {
        volume = Quillon::Game::PayloadFloat(p, -5);
    }));
    EventManager::AddListener(QnEventType::THRUSTING, EventListener::Keyed(&owner, "thrust", [&](const QnEventPayload& p) {
        touched = Quillon::Game::PayloadSceneObject(p);
    }));
    EventManager::AddListener(QnEventType::GAMETIME_END, EventListener::Keyed(&owner, "end", [&](const QnEventPayload& p) {
        sawNone = !p.has_value();
    }));
    EventManager::Notify(QnEventType::MUSIC_CHANGED, 0.0f);
    EXPECT_EQ(volume, 0.0f);
    EventManager::Notify(QnEventType::MUSIC_CHANGED, 1.0f);
    EXPECT_EQ(volume, 1.0f);
    EventManager::Notify(QnEventType::MUSIC_CHANGED, std::string("loud"));  // wrong type reads as the fallback
    EXPECT_EQ(volume, -5.0f);
    EventManager::Notify(QnEventType::THRUSTING, block);
    EXPECT_EQ(touched, block);
    EventManager::Notify(QnEventType::GAMETIME_END);
    EXPECT_TRUE(sawNone);
}

TEST_F(EventBusTest, AListOfCallablesIsRegisteredAsASnapshot) {
    struct Localization {
        std::vector<std::function<void()>> onLanguageChanged;
    } loc;
    int first = 0, later = 0;
    loc.onLanguageChanged.push_back([&] { ++first; });
    const auto K = QnEventType::LANGUAGE_CHANGED;
    // Takes the list as it is now, with one callable in it. The owner and the name form the
    // identity, as with Keyed.
    EventManager::AddListener(K, EventListener::Snapshot(&loc, "OnLanguageChanged", loc.onLanguageChanged));
    loc.onLanguageChanged.push_back([&] { ++later; });  // after registration: not reached through the bus
    EventManager::Notify(K, 2.0f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(later, 0);
    // An empty list removes the entry, since the list is not part of the identity.
    EventManager::RemoveListener(K, EventListener::Snapshot(&loc, "OnLanguageChanged", {}));
    EventManager::Notify(K, 2.0f);
    EXPECT_EQ(first, 1);
}

// Pins the numeric values as well as the names: the position in the array is the enumerator's
// value, so inserting or moving one breaks the match from there on.
TEST(QnEventTypeTest, NamesFollowTheDeclarationOrder) {
    const char* names[] = {"SOUND_CHANGED",   "MUSIC_CHANGED", "LANGUAGE_CHANGED",         "GAMETIME_START",
                           "GAMETIME_END",    "GAME_OVER",     "GAME_CLEAR",               "RESTART",
                           "NEXT_LEVEL",      "TITLE_MENU",    "THRUSTING",                "ADS_OPEN_INTERSTITIAL_AD",
                           "ADS_OPEN_BANNER_AD", "ADS_CLOSE_ALL", "ADS_CLOSE_INTERSTITIAL_AD"};
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i)
        EXPECT_STREQ(Quillon::Game::ToString(static_cast<QnEventType>(i)), names[i]);
    EXPECT_STREQ(Quillon::Game::ToString(static_cast<QnEventType>(99)), "QnEventType(99)");
}

}  // namespace
