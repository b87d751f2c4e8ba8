// The web server over HTTP on loopback, with a small application: sessions,
// events answered once, message boxes, failures, timeouts and refusals.

#include "platform/web/messages.h"
#include "platform/web/server.h"
#include "support/loopback_client.h"
#include "support/unfinished_requests.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace quindel::web {
namespace {

using test::LoopbackClient;
using json = nlohmann::json;
using namespace std::chrono_literals;

// What the application's handlers report to the test.
struct Probe {
    std::atomic<int> liveForms{0};
    std::atomic<int> taps{0};
    std::atomic<int> holds{0};
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<int> rests{0};
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::set<std::thread::id> threads;
    std::vector<std::string> events;  // "what@thread": rests, resumes and taps, in order

    // Threads are numbered in the order they first record something (a
    // thread's id may be reused by a later one, a number is not).
    void Record(const std::string& what) {
        std::lock_guard lock(mutex);
        thread_local int number = 0;
        if (number == 0) number = ++threadsSeen;
        events.push_back(what + "@" + std::to_string(number));
    }
    int threadsSeen = 0;

    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// Not derived from std::exception, as a C library wrapper's own type is not.
struct ForeignFailure {
    int code;
};

// An input that fails as the session applies the page's values ("apply")
// or describes it for the answer ("describe", once).
class TrapEdit : public Edit {
public:
    using Edit::Edit;
    bool ApplyInput(const nlohmann::json& value) override {
        if (value == "apply") throw ForeignFailure{1};
        if (value == "describe") {
            failDescribe_ = true;
            SetText("describe");
        }
        return Edit::ApplyInput(value);
    }
    void Describe(nlohmann::json& props) const override {
        if (std::exchange(failDescribe_, false)) throw ForeignFailure{2};
        Edit::Describe(props);
    }

private:
    mutable bool failDescribe_ = false;
};

class TestForm : public Form {
public:
    explicit TestForm(Probe& probe) : Form("TestForm"), probe_(probe) {
        ++probe_.liveForms;
        Tap.OnClick = [this](Control&) {
            Enter([this] {
                Counter.SetCaption(std::to_string(++count_));
                ++probe_.taps;
                probe_.Record("tap");
            });
        };
        Msg.OnClick = [this](Control&) {
            Enter([this] { Counter.SetCaption("before"); });
            ShowMessage("Hello " + Input.Text());
            Enter([this] { Counter.SetCaption("after " + Input.Text() + " " + std::to_string(count_)); });
        };
        Ask.OnClick = [this](Control&) {
            const bool sim = ShowQuestion("Apagar " + Input.Text() + "?");
            Counter.SetCaption(sim ? "sim" : "não");
        };
        Fail.OnClick = [](Control&) { throw std::runtime_error("boom <b>&amp;</b>"); };
        Foreign.OnClick = [](Control&) { throw ForeignFailure{0}; };
        Quiet.OnClick = [this](Control&) {
            Counter.SetCaption("quiet");
            Abort();
        };
        Hold.OnClick = [this](Control&) {
            Enter([this] {
                ++probe_.holds;
                std::unique_lock lock(probe_.mutex);
                probe_.changed.wait_for(lock, 10s, [this] { return probe_.released; });
                Counter.SetCaption("held");
            });
        };
        Hidden.SetVisible(false);
        Hidden.OnClick = [this](Control&) { ++probe_.taps; };
        // As a login does.
        Claim.OnClick = [this](Control&) {
            MarkSessionInUse();
            Counter.SetCaption("in use");
        };
    }
    ~TestForm() override { --probe_.liveForms; }

    Label Counter{this, "Counter"};
    Edit Input{this, "Input"};
    Button Tap{this, "Tap"};
    Button Msg{this, "Msg"};
    Button Ask{this, "Ask"};
    Button Fail{this, "Fail"};
    Button Foreign{this, "Foreign"};
    TrapEdit Trap{this, "Trap"};
    Button Quiet{this, "Quiet"};
    Button Hold{this, "Hold"};
    Button Hidden{this, "Hidden"};
    Button Claim{this, "Claim"};

private:
    // Runs a step of a handler, recording its thread and whether handlers
    // of the session overlap.
    template <class F>
    void Enter(F step) {
        const int now = ++probe_.running;
        int seen = probe_.maxRunning;
        while (now > seen && !probe_.maxRunning.compare_exchange_weak(seen, now)) {
        }
        {
            std::lock_guard lock(probe_.mutex);
            probe_.threads.insert(std::this_thread::get_id());
        }
        step();
        --probe_.running;
    }

    Probe& probe_;
    int count_ = 0;
};

class TestApplication : public SessionApplication {
public:
    explicit TestApplication(Probe& probe) : probe_(probe), form_(probe) {}
    Form& MainForm() override { return form_; }
    void Rest() override { probe_.Record("rest"); }
    void Resume() override { probe_.Record("resume"); }

private:
    Probe& probe_;
    TestForm form_;
};

// One browser: its cookie, its event numbers and the ids of the controls.
class Browser {
public:
    // `source`: the loopback address to connect from, empty for the system's choice.
    explicit Browser(std::uint16_t port, const std::string& source = {}) : client(port) {
        client.sourceAddress = source;
    }

    // The page alone, as a client that never sends its first event.
    void Load() {
        const auto page = client.Get("/");
        EXPECT_EQ(page.status, 200);
        const std::string marker = "data-page=\"";
        const std::size_t at = page.body.find(marker);
        pageId = at == std::string::npos ? "" : page.body.substr(at + marker.size(), 32);
        seq = 0;
    }

    json Open() {
        Load();
        json answer = Event("init");
        for (const json& op : answer["ops"]) {
            if (op["op"] == "create") ids[op["name"].get<std::string>()] = op["id"].get<std::uint64_t>();
        }
        return answer;
    }

    json Event(const std::string& type, const std::string& target = {}, json values = json::object()) {
        return Send(++seq, type, target, std::move(values));
    }

    json Send(std::uint64_t number, const std::string& type, const std::string& target = {},
              json values = json::object()) {
        json body = {{"page", pageId}, {"seq", number}, {"type", type}, {"values", std::move(values)}};
        if (!target.empty()) body["target"] = ids.at(target);
        lastStatus = 0;
        const auto response = client.Post("/quindel/event", body.dump());
        lastStatus = response.status;
        return json::parse(response.body);
    }

    json Close(std::int64_t message, std::optional<json> answer = std::nullopt) {
        json body = {{"page", pageId}, {"seq", ++seq}, {"type", "close"}, {"message", message}};
        if (answer) body["answer"] = *answer;
        const auto response = client.Post("/quindel/event", body.dump());
        lastStatus = response.status;
        return json::parse(response.body);
    }

    std::string BrowserId() const { return client.cookie.substr(client.cookie.find('=') + 1); }

    LoopbackClient client;
    std::string pageId;
    std::uint64_t seq = 0;
    std::map<std::string, std::uint64_t> ids;
    int lastStatus = 0;
};

// The caption a "set" or "create" of the answer gives the control, or "".
std::string CaptionIn(const json& answer, std::uint64_t id) {
    std::string caption;
    for (const json& op : answer["ops"]) {
        if (op.value("id", 0ull) == id && op.contains("props") && op["props"].contains("caption"))
            caption = op["props"]["caption"];
    }
    return caption;
}

class WebServerTest : public ::testing::Test {
protected:
    // The test's settings; adjust changes them before the server starts.
    void StartServer(const std::function<void(ServerSettings&)>& adjust = {}) {
        ServerSettings settings;
        settings.address = "127.0.0.1";
        settings.port = 0;
        settings.maxRequestBodyBytes = 64 * 1024;
        settings.favicon = {{16, {0x89, 'P', 'N', 'G'}}};
        if (adjust) adjust(settings);
        server = std::make_unique<Server>(settings, [this] { return std::make_unique<TestApplication>(probe); });
        server->Start();
    }

    void TearDown() override {
        probe.Release();
        if (server) server->Stop();
    }

    Probe probe;
    std::unique_ptr<Server> server;
};

TEST_F(WebServerTest, PageSetsAnHttpOnlyStrictSessionCookieAndStaticFilesNeedNone) {
    StartServer();
    LoopbackClient client(server->Port());
    const auto page = client.Get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<title>Quindel</title>"), std::string::npos);
    const std::string setCookie = page.headers.at("set-cookie");
    EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(setCookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_EQ(client.cookie.size(), std::string("QSESSION=").size() + 32);

    LoopbackClient anonymous(server->Port());
    EXPECT_EQ(anonymous.Get("/quindel/client.js").status, 200);
    EXPECT_EQ(anonymous.Get("/quindel/custom.css").status, 200);
    EXPECT_EQ(anonymous.Get("/favicon.ico").headers.at("content-type"), "image/x-icon");
    EXPECT_EQ(anonymous.Get("/quindel/nothing").status, 404);

    // No other site may frame a page; HEAD answers the headers alone.
    EXPECT_EQ(page.headers.at("content-security-policy"), "frame-ancestors 'none'");
    const auto head = anonymous.Head("/quindel/client.js");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.at("content-length"), anonymous.Get("/quindel/client.js").headers.at("content-length"));
    EXPECT_TRUE(head.body.empty());
    EXPECT_EQ(anonymous.Get("/quindel/client.js").status, 200);  // the connection goes on after HEAD

    // A browser id the server issued (with a session alive) is kept, so a
    // second tab keeps its browser; one it never issued is replaced.
    LoopbackClient tab(server->Port());
    tab.cookie = client.cookie;
    tab.Get("/");
    EXPECT_EQ(tab.cookie, client.cookie);
    LoopbackClient planted(server->Port());
    planted.cookie = "QSESSION=0123456789abcdef0123456789abcdef";
    planted.Get("/");
    EXPECT_NE(planted.cookie, "QSESSION=0123456789abcdef0123456789abcdef");
    EXPECT_EQ(planted.cookie.size(), client.cookie.size());
}

TEST_F(WebServerTest, EventsComeOnlyAsJsonPostsFromThePagesOwnOrigin) {
    StartServer();
    Browser browser(server->Port());
    browser.Open();
    const std::string event =
        json({{"page", browser.pageId}, {"seq", 2}, {"type", "click"}, {"target", browser.ids["Tap"]}}).dump();
    auto post = [&](const std::string& headers) {
        return browser.client
            .Raw("POST /quindel/event HTTP/1.1\r\nHost: 127.0.0.1:8077\r\nCookie: " + browser.client.cookie + "\r\n" +
                 headers + "Content-Length: " + std::to_string(event.size()) + "\r\n\r\n" + event)
            .status;
    };
    struct Case {
        std::string headers;
        int status;
    } refused[] = {
        {"", 415},
        {"Content-Type: text/plain\r\n", 415},
        {"Content-Type: application/x-www-form-urlencoded\r\n", 415},
        {"Content-Type: application/json\r\nOrigin: http://evil.example\r\n", 403},
        {"Content-Type: application/json\r\nOrigin: http://127.0.0.1:8078\r\n", 403},
        {"Content-Type: application/json\r\nOrigin: null\r\n", 403},
        {"Content-Type: application/json\r\nSec-Fetch-Site: cross-site\r\n", 403},
    };
    for (const Case& c : refused) EXPECT_EQ(post(c.headers), c.status) << c.headers;
    EXPECT_EQ(probe.taps.load(), 0);

    LoopbackClient other(server->Port());
    const auto wrongMethod = other.Get("/quindel/event");
    EXPECT_EQ(wrongMethod.status, 405);
    EXPECT_EQ(wrongMethod.headers.at("allow"), "POST");
    const auto put = other.Raw("PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(put.status, 405);
    EXPECT_EQ(put.headers.at("allow"), "GET, HEAD");

    EXPECT_EQ(post("Content-Type: application/json; charset=utf-8\r\nOrigin: http://127.0.0.1:8077\r\n"
                   "Sec-Fetch-Site: same-origin\r\n"),
              200);
    EXPECT_EQ(probe.taps.load(), 1);
}

TEST_F(WebServerTest, PageLoadsAreCappedInAllAndPerClientAddressAndStartNoWorker) {
    StartServer([](ServerSettings& s) {
        s.maxSessions = 5;
        s.maxSessionsPerAddress = 3;
        s.trustedProxy = "127.0.0.1";
    });
    // Behind the proxy, the last forwarded address is the client's.
    auto load = [&](const std::string& forwarded) {
        LoopbackClient client(server->Port());
        client.headers = "X-Forwarded-For: " + forwarded + "\r\n";
        return client.Get("/");
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(load("10.9.9.9, 10.0.0.1").status, 200);
    const auto flood = load("10.0.0.2, 10.0.0.1");
    EXPECT_EQ(flood.status, 503);
    EXPECT_EQ(flood.headers.at("content-type"), "text/plain; charset=utf-8");
    EXPECT_NE(flood.body.find("Há páginas demais abertas neste aparelho"), std::string::npos);
    // Pages loaded, none shown yet: no session has a worker or objects.
    EXPECT_EQ(probe.liveForms.load(), 0);

    // Another address is not locked out by the flood. At the total a page
    // takes the place of one never used (see the next test).
    EXPECT_EQ(load("10.0.0.1, 10.0.0.2").status, 200);
    EXPECT_EQ(load("10.0.0.3").status, 200);
    EXPECT_EQ(load("10.0.0.4").status, 200);
    EXPECT_EQ(server->SessionCount(), 5u);

    // From any peer but the trusted proxy, the header is the client's word
    // and counts for nothing.
    StartServer([](ServerSettings& s) {
        s.maxSessionsPerAddress = 2;
        s.trustedProxy = "127.0.0.2";
    });
    EXPECT_EQ(load("10.0.0.5").status, 200);
    EXPECT_EQ(load("10.0.0.6").status, 200);
    EXPECT_EQ(load("10.0.0.7").status, 503);
}

TEST_F(WebServerTest, AtTheCapANewPageTakesThePlaceOfTheSessionUnusedLongestNeverOfOneInUse) {
    StartServer([](ServerSettings& s) { s.maxSessions = 4; });
    Browser waiter(server->Port(), "127.0.0.3");
    waiter.Open();
    waiter.Event("click", "Claim");
    // Pages nobody logged in on, from other addresses, fill the rest: one
    // only loaded, two shown, of which one was tapped since.
    Browser loaded(server->Port(), "127.0.1.1"), shown(server->Port(), "127.0.1.2"),
        tapped(server->Port(), "127.0.1.1");
    tapped.Open();
    loaded.Load();
    shown.Open();
    tapped.Event("click", "Tap");

    // Each new phone ends the one unused longest, as its timeout would.
    Browser first(server->Port(), "127.0.2.1");
    first.Open();
    EXPECT_EQ(loaded.Event("init"), json({{"restart", true}}));
    Browser second(server->Port(), "127.0.2.2");
    second.Open();
    EXPECT_EQ(shown.Event("click", "Tap"), json({{"restart", true}}));
    EXPECT_EQ(CaptionIn(tapped.Event("click", "Tap"), tapped.ids["Counter"]), "2");
    first.Event("click", "Claim");
    second.Event("click", "Claim");
    Browser third(server->Port(), "127.0.2.3");
    third.Open();
    EXPECT_EQ(tapped.Event("click", "Tap"), json({{"restart", true}}));
    EXPECT_EQ(server->SessionCount(), 4u);

    // Every session in use: the refusal, and the waiter goes on.
    third.Event("click", "Claim");
    LoopbackClient fourth(server->Port());
    const auto full = fourth.Get("/");
    EXPECT_EQ(full.status, 503);
    EXPECT_NE(full.body.find("não tem lugar para mais uma sessão"), std::string::npos);
    EXPECT_EQ(CaptionIn(waiter.Event("click", "Tap"), waiter.ids["Counter"]), "1");
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (probe.liveForms > 4 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(probe.liveForms.load(), 4);
    EXPECT_EQ(server->SessionCount(), 4u);
}

TEST_F(WebServerTest, HeadOfThePageAnswersItsHeadersAndMakesNoSession) {
    StartServer();
    LoopbackClient check(server->Port());
    for (int i = 0; i < 17; ++i) {
        const auto head = check.Head("/");
        ASSERT_EQ(head.status, 200) << i;
        EXPECT_EQ(head.headers.at("content-type"), "text/html; charset=utf-8");
        EXPECT_EQ(head.headers.count("set-cookie"), 0u);
        EXPECT_TRUE(head.body.empty());
    }
    EXPECT_EQ(server->SessionCount(), 0u);
    const auto page = check.Get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(check.Head("/").headers.at("content-length"), page.headers.at("content-length"));
    EXPECT_EQ(server->SessionCount(), 1u);
}

TEST_F(WebServerTest, APageWhoseFirstEventNeverComesEndsSooner) {
    StartServer([](ServerSettings& s) {
        s.maxSessionsPerAddress = 3;
        s.unstartedSessionTimeout = 300ms;
    });
    Browser shown(server->Port());
    shown.Open();
    LoopbackClient client(server->Port());
    EXPECT_EQ(client.Get("/").status, 200);
    EXPECT_EQ(client.Get("/").status, 200);
    EXPECT_EQ(client.Get("/").status, 503);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server->SessionCount() > 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(server->SessionCount(), 1u);
    EXPECT_EQ(client.Get("/").status, 200);
    EXPECT_EQ(CaptionIn(shown.Event("click", "Tap"), shown.ids["Counter"]), "1");
}

TEST_F(WebServerTest, TwoSessionsKeepTheirOwnStateAndRunInParallel) {
    StartServer();
    Browser a(server->Port()), b(server->Port());
    a.Open();
    b.Open();
    ASSERT_NE(a.BrowserId(), b.BrowserId());
    ASSERT_NE(a.pageId, b.pageId);
    a.Event("click", "Tap");
    a.Event("click", "Tap");
    EXPECT_EQ(CaptionIn(a.Event("click", "Tap"), a.ids["Counter"]), "3");
    EXPECT_EQ(CaptionIn(b.Event("click", "Tap"), b.ids["Counter"]), "1");

    // A handler blocked in one session holds no other session.
    auto held = std::async(std::launch::async, [&] { return a.Event("click", "Hold"); });
    while (probe.holds == 0) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(CaptionIn(b.Event("click", "Tap"), b.ids["Counter"]), "2");
    probe.Release();
    EXPECT_EQ(CaptionIn(held.get(), a.ids["Counter"]), "held");

    // A second tab of the same browser is a session of its own; the first
    // tab goes on with its own numbers.
    Browser tab(server->Port());
    tab.client.cookie = a.client.cookie;
    tab.Open();
    EXPECT_EQ(tab.BrowserId(), a.BrowserId());
    EXPECT_NE(tab.pageId, a.pageId);
    EXPECT_EQ(CaptionIn(tab.Event("click", "Tap"), tab.ids["Counter"]), "1");
    EXPECT_EQ(CaptionIn(a.Event("click", "Tap"), a.ids["Counter"]), "4");
}

TEST_F(WebServerTest, HandlersOfOneSessionNeverOverlapAndRunOnItsWorker) {
    StartServer();
    Browser browser(server->Port());
    browser.Open();
    Browser second(server->Port());
    second.client.cookie = browser.client.cookie;
    second.pageId = browser.pageId;
    second.ids = browser.ids;

    auto held = std::async(std::launch::async, [&] { return browser.Event("click", "Hold"); });
    while (probe.holds == 0) std::this_thread::sleep_for(1ms);
    // The next number while the previous event is unanswered is refused, not
    // run beside it.
    second.Send(browser.seq + 1, "click", "Tap");
    EXPECT_EQ(second.lastStatus, 409);
    probe.Release();
    held.get();
    browser.Event("click", "Tap");
    EXPECT_EQ(probe.maxRunning.load(), 1);
    EXPECT_EQ(probe.taps.load(), 1);
    EXPECT_EQ(probe.threads.size(), 1u);
}

TEST_F(WebServerTest, WhileAMessageIsOpenOnlyItsCloseRuns) {
    StartServer();
    Browser browser(server->Port());
    browser.Open();
    const json shown = browser.Event("click", "Msg", {{std::to_string(browser.ids["Input"]), "one"}});
    ASSERT_EQ(shown["messages"].size(), 1u);
    EXPECT_EQ(shown["messages"][0]["text"], "Hello one");
    EXPECT_EQ(CaptionIn(shown, browser.ids["Counter"]), "before");

    // A forged client tapping on behind the box: every event is answered,
    // none runs, and no box opens on top of this one (each would have nested
    // a loop on the worker's stack).
    for (int i = 0; i < 2000; ++i) {
        const json refused = browser.Event("click", i % 2 ? "Tap" : "Msg");
        ASSERT_EQ(browser.lastStatus, 200);
        ASSERT_TRUE(refused["messages"].empty());
        ASSERT_TRUE(refused["ops"].empty());
    }
    EXPECT_TRUE(browser.Close(shown["messages"][0]["id"].get<std::int64_t>() + 1)["ops"].empty());
    EXPECT_EQ(probe.taps.load(), 0);

    const json closed = browser.Close(shown["messages"][0]["id"]);
    EXPECT_EQ(CaptionIn(closed, browser.ids["Counter"]), "after one 0");
    EXPECT_TRUE(closed["messages"].empty());
    EXPECT_EQ(CaptionIn(browser.Event("click", "Tap"), browser.ids["Counter"]), "1");
}

TEST_F(WebServerTest, AQuestionTakesOneAnswerFromItsOwnClose) {
    StartServer();
    Browser browser(server->Port());
    browser.Open();
    const auto ask = [&] {
        const json shown = browser.Event("click", "Ask", {{std::to_string(browser.ids["Input"]), "a linha"}});
        EXPECT_EQ(shown["messages"].size(), 1u);
        EXPECT_EQ(shown["messages"][0]["text"], "Apagar a linha?");
        EXPECT_EQ(shown["messages"][0]["question"], true);
        return shown["messages"][0]["id"].get<std::int64_t>();
    };

    std::int64_t id = ask();
    // Behind the question nothing else runs, and an answer that is no
    // yes or no is refused whole.
    EXPECT_TRUE(browser.Event("click", "Tap")["ops"].empty());
    browser.Close(id, "sim");
    EXPECT_EQ(browser.lastStatus, 400);
    --browser.seq;
    EXPECT_EQ(CaptionIn(browser.Close(id, true), browser.ids["Counter"]), "sim");
    // Answered once: the same close again finds no box to resume.
    EXPECT_TRUE(browser.Close(id, false)["ops"].empty());
    EXPECT_EQ(probe.taps.load(), 0);

    // A close that says nothing is no "Sim".
    id = ask();
    EXPECT_EQ(CaptionIn(browser.Close(id), browser.ids["Counter"]), "não");
    id = ask();
    EXPECT_EQ(CaptionIn(browser.Close(id, true), browser.ids["Counter"]), "sim");
    id = ask();
    EXPECT_EQ(CaptionIn(browser.Close(id, false), browser.ids["Counter"]), "não");
    EXPECT_EQ(CaptionIn(browser.Event("click", "Tap"), browser.ids["Counter"]), "1");
}

TEST_F(WebServerTest, AnIdleSessionRestsAndItsNextEventResumesItOnAnotherThread) {
    StartServer([](ServerSettings& s) {
        s.restAfter = 100ms;
        s.sessionTimeout = 3s;
    });
    // The events recorded once they are `count`, and still so a while after.
    auto eventsSettleAt = [&](std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        auto seen = [&] {
            std::lock_guard lock(probe.mutex);
            return probe.events.size();
        };
        while (seen() < count && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(400ms);
        std::lock_guard lock(probe.mutex);
        return probe.events;
    };
    using Events = std::vector<std::string>;
    Browser browser(server->Port());
    browser.Open();
    EXPECT_EQ(eventsSettleAt(1), Events({"rest@1"}));
    EXPECT_EQ(CaptionIn(browser.Event("click", "Tap"), browser.ids["Counter"]), "1");
    EXPECT_EQ(CaptionIn(browser.Event("click", "Tap"), browser.ids["Counter"]), "2");
    EXPECT_EQ(eventsSettleAt(5), Events({"rest@1", "resume@2", "tap@2", "tap@2", "rest@2"}));

    // Not while a handler waits in a message box.
    const json shown = browser.Event("click", "Msg");
    ASSERT_EQ(shown["messages"].size(), 1u);
    EXPECT_EQ(eventsSettleAt(6).size(), 6u);
    EXPECT_EQ(CaptionIn(browser.Close(shown["messages"][0]["id"]), browser.ids["Counter"]), "after  2");
    EXPECT_EQ(eventsSettleAt(7), Events({"rest@1", "resume@2", "tap@2", "tap@2", "rest@2", "resume@3", "rest@3"}));
    EXPECT_EQ(probe.maxRunning.load(), 1);

    // A resting session that times out is freed all the same.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (probe.liveForms > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(probe.liveForms.load(), 0);
    EXPECT_EQ(server->SessionCount(), 0u);
}

TEST_F(WebServerTest, SilentAbortShowsNothingAndAnyFailureShowsAnErrorAndKeepsTheSession) {
    StartServer();
    Browser browser(server->Port());
    browser.Open();
    const json quiet = browser.Event("click", "Quiet");
    EXPECT_TRUE(quiet["errors"].empty());
    EXPECT_TRUE(quiet["messages"].empty());
    EXPECT_EQ(CaptionIn(quiet, browser.ids["Counter"]), "quiet");

    const json failed = browser.Event("click", "Fail");
    ASSERT_EQ(failed["errors"].size(), 1u);
    EXPECT_EQ(failed["errors"][0], "boom <b>&amp;</b>");

    // Failures of no standard type, in a handler, while the page's values
    // are applied and while the answer is drawn: each shows the error, and
    // the session (and the process) goes on.
    const std::string trap = std::to_string(browser.ids["Trap"]);
    const json cases[] = {browser.Event("click", "Foreign"), browser.Event("click", "Tap", {{trap, "apply"}}),
                          browser.Event("click", "Tap", {{trap, "describe"}})};
    for (const json& answer : cases) {
        ASSERT_EQ(answer["errors"].size(), 1u) << answer;
        EXPECT_EQ(answer["errors"][0], "Ocorreu um erro inesperado.");
    }
    const json next = browser.Event("click", "Tap");
    EXPECT_TRUE(next["errors"].empty());
    EXPECT_EQ(CaptionIn(next, browser.ids["Counter"]), "2");
    EXPECT_EQ(server->SessionCount(), 1u);
}

TEST_F(WebServerTest, RetriedEventGetsTheKeptAnswerAndItsHandlerRunsOnce) {
    StartServer();
    Browser browser(server->Port());
    browser.Open();
    const json first = browser.Event("click", "Tap");
    const json retried = browser.Send(browser.seq, "click", "Tap");
    EXPECT_EQ(first, retried);
    EXPECT_EQ(probe.taps.load(), 1);

    // A retry while the handler still runs waits for that same run.
    auto lost = std::async(std::launch::async, [&] { return browser.Event("click", "Hold"); });
    while (probe.holds == 0) std::this_thread::sleep_for(1ms);
    Browser retry(server->Port());
    retry.client.cookie = browser.client.cookie;
    retry.pageId = browser.pageId;
    retry.ids = browser.ids;
    auto retriedHold = std::async(std::launch::async, [&] { return retry.Send(browser.seq, "click", "Hold"); });
    std::this_thread::sleep_for(50ms);
    probe.Release();
    EXPECT_EQ(CaptionIn(retriedHold.get(), browser.ids["Counter"]), "held");
    lost.get();
    EXPECT_EQ(probe.holds.load(), 1);
}

TEST_F(WebServerTest, IdleSessionEndsAndTheNextRequestGetsAFreshOne) {
    StartServer([](ServerSettings& s) { s.sessionTimeout = 300ms; });
    Browser browser(server->Port());
    browser.Open();
    const std::string old = browser.pageId;
    EXPECT_EQ(probe.liveForms.load(), 1);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while ((server->SessionCount() > 0 || probe.liveForms > 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(server->SessionCount(), 0u);
    EXPECT_EQ(probe.liveForms.load(), 0);  // its objects were freed

    EXPECT_EQ(browser.Event("click", "Tap"), json({{"restart", true}}));
    browser.Open();
    EXPECT_NE(browser.pageId, old);
    EXPECT_EQ(CaptionIn(browser.Event("click", "Tap"), browser.ids["Counter"]), "1");
}

TEST_F(WebServerTest, ForgedOrStaleSessionIdNeverReachesASession) {
    StartServer();
    Browser victim(server->Port());
    victim.Open();
    victim.Event("click", "Tap");

    auto flipLast = [](std::string id) {
        id.back() = id.back() == '0' ? '1' : '0';
        return id;
    };
    struct Case {
        std::string cookie;
        std::string page;
    } cases[] = {
        {"QSESSION=0123456789abcdef0123456789abcdef", victim.pageId},  // another browser
        {"QSESSION=" + flipLast(victim.BrowserId()), victim.pageId},   // a stale browser id
        {"QSESSION=../../etc", victim.pageId},                         // malformed
        {"", victim.pageId},                                           // none
        {victim.client.cookie, flipLast(victim.pageId)},               // a page that is not there
    };
    for (const Case& c : cases) {
        Browser intruder(server->Port());
        intruder.client.cookie = c.cookie;
        intruder.pageId = c.page;
        intruder.ids = victim.ids;
        EXPECT_EQ(intruder.Send(3, "click", "Tap"), json({{"restart", true}})) << c.cookie << " " << c.page;
        intruder.Open();
        EXPECT_NE(intruder.pageId, victim.pageId);
        EXPECT_EQ(CaptionIn(intruder.Event("click", "Tap"), intruder.ids["Counter"]), "1");
    }
    // A control of the page that is hidden cannot be tapped by a forged id.
    victim.Event("click", "Hidden");
    EXPECT_EQ(probe.taps.load(), 1 + 5);
    EXPECT_EQ(CaptionIn(victim.Event("click", "Tap"), victim.ids["Counter"]), "2");
}

TEST_F(WebServerTest, MalformedOrOversizedRequestsAreRefusedWithoutTouchingTheSession) {
    StartServer([](ServerSettings& s) { s.maxRequestBodyBytes = 4096; });
    Browser browser(server->Port());
    browser.Open();
    const std::string cookieHeader = "Cookie: " + browser.client.cookie + "\r\n";

    const std::string page = R"("page":")" + browser.pageId + R"(",)";
    for (const std::string& body :
         {std::string("not json"), "{" + page + R"("seq":"2","type":"click"})",
          "{" + page + R"("seq":2,"type":"explode"})", "{" + page + R"("seq":2,"type":"click"})",
          std::string(R"({"seq":2,"type":"init"})"), "{" + page + R"("seq":0,"type":"init"})",
          std::string(R"([2,"click"])")}) {
        EXPECT_EQ(browser.client.Post("/quindel/event", body).status, 400) << body;
    }
    LoopbackClient raw(server->Port());
    const std::string big(8192, 'x');
    EXPECT_EQ(raw.Raw("POST /quindel/event HTTP/1.1\r\nHost: x\r\n" + cookieHeader +
                      "Content-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big)
                  .status,
              413);
    LoopbackClient garbage(server->Port());
    EXPECT_EQ(garbage.Raw("BLAH\r\n\r\n").status, 400);
    LoopbackClient header(server->Port());
    EXPECT_EQ(header.Raw("GET / HTTP/1.1\r\nX-Long: " + std::string(20000, 'y') + "\r\n\r\n").status, 413);

    // The session's next event is still number 2, and nothing ran.
    EXPECT_EQ(probe.taps.load(), 0);
    EXPECT_EQ(CaptionIn(browser.Event("click", "Tap"), browser.ids["Counter"]), "1");
    EXPECT_EQ(browser.seq, 2u);
}

TEST_F(WebServerTest, FiveHundredSessionsBlockedInMessageBoxesDoNotStopAnother) {
    StartServer([](ServerSettings& s) {
        s.maxSessions = 1000;
        s.maxSessionsPerAddress = 1000;
        s.maxConnections = s.maxConnectionsPerAddress = 1000;
    });
    constexpr int kSessions = 500;
    std::vector<std::unique_ptr<Browser>> browsers(kSessions);
    std::vector<std::thread> openers;
    std::atomic<int> boxes{0};
    for (int t = 0; t < 8; ++t) {
        openers.emplace_back([&, t] {
            for (int i = t; i < kSessions; i += 8) {
                browsers[i] = std::make_unique<Browser>(server->Port());
                browsers[i]->Open();
                if (browsers[i]->Event("click", "Msg")["messages"].size() == 1) ++boxes;
            }
        });
    }
    for (auto& t : openers) t.join();
    ASSERT_EQ(boxes.load(), kSessions);
    EXPECT_EQ(server->SessionCount(), static_cast<std::size_t>(kSessions));

    const auto start = std::chrono::steady_clock::now();
    Browser another(server->Port());
    another.Open();
    EXPECT_EQ(CaptionIn(another.Event("click", "Tap"), another.ids["Counter"]), "1");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// A connection made from this process, left idle: it holds one descriptor
// here and one in the server. It can send bytes of its own.
class IdleConnection {
public:
    explicit IdleConnection(std::uint16_t port) : fd_(test::ConnectFrom(port, {})) { EXPECT_GE(fd_, 0); }
    ~IdleConnection() { ::close(fd_); }
    IdleConnection(const IdleConnection&) = delete;
    IdleConnection& operator=(const IdleConnection&) = delete;

    void Send(const std::string& bytes) {
        EXPECT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // What the server sends within 5 s, up to its first 64 bytes; empty when
    // it closes the connection or sends nothing.
    std::string Receive() {
        timeval wait{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char bytes[64];
        const ssize_t n = ::recv(fd_, bytes, sizeof bytes, 0);
        return n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : std::string();
    }
    // True when the server closed the connection within 5 s.
    bool ClosedByServer() {
        timeval wait{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char byte;
        return ::recv(fd_, &byte, 1, 0) == 0;
    }

private:
    int fd_;
};

void WaitForConnections(const Server& server, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.ConnectionCount() != count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(server.ConnectionCount(), count);
}

TEST_F(WebServerTest, IdleConnectionsNeverLockOutTheEventsOfWaitersAtWork) {
    StartServer([](ServerSettings& s) {
        s.maxConnections = 6;
        s.eventConnectionReserve = 2;
    });
    Browser waiter(server->Port());
    waiter.Open();
    std::vector<std::unique_ptr<IdleConnection>> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<IdleConnection>(server->Port()));
    WaitForConnections(*server, 4);

    // Within the reserve a page load is turned away, an event is served,
    // also on a connection of its own.
    LoopbackClient page(server->Port());
    const auto busy = page.Get("/");
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.headers.at("connection"), "close");
    EXPECT_EQ(CaptionIn(waiter.Event("click", "Tap"), waiter.ids["Counter"]), "1");
    Browser sameWaiter(server->Port());
    sameWaiter.client.cookie = waiter.client.cookie;
    sameWaiter.pageId = waiter.pageId;
    sameWaiter.ids = waiter.ids;
    sameWaiter.seq = waiter.seq;
    EXPECT_EQ(CaptionIn(sameWaiter.Event("click", "Tap"), waiter.ids["Counter"]), "2");

    // Past the cap a connection is closed at once.
    idle.push_back(std::make_unique<IdleConnection>(server->Port()));
    WaitForConnections(*server, 6);
    LoopbackClient refused(server->Port());
    EXPECT_THROW(refused.Get("/quindel/custom.css"), std::runtime_error);

    idle.clear();
    WaitForConnections(*server, 2);
    EXPECT_EQ(page.Get("/").status, 200);
}

TEST_F(WebServerTest, OneAddressHoldingUnfinishedRequestsLeavesTheOthersTheirConnections) {
    StartServer([](ServerSettings& s) {
        s.maxConnections = 40;
        s.eventConnectionReserve = 8;
        s.maxConnectionsPerAddress = 10;
        s.trustedProxy = "127.0.0.5";
        // Nothing is closed by its time while the test runs.
        s.keepAliveTimeout = s.requestTimeout = 60s;
    });
    Browser waiter(server->Port(), "127.0.0.3");
    waiter.Open();
    waiter.client.Disconnect();
    WaitForConnections(*server, 0);

    test::UnfinishedRequests flood(server->Port(), "127.0.0.2", 50);
    WaitForConnections(*server, 10);
    // The waiter's tap and a new phone's page, each on a connection of its own.
    EXPECT_EQ(CaptionIn(waiter.Event("click", "Tap"), waiter.ids["Counter"]), "1");
    Browser phone(server->Port(), "127.0.0.4");
    phone.Open();
    EXPECT_EQ(CaptionIn(phone.Event("click", "Tap"), phone.ids["Counter"]), "1");

    // The trusted proxy brings every phone's requests over its own
    // connections: it has no share.
    test::UnfinishedRequests proxy(server->Port(), "127.0.0.5", 15);
    WaitForConnections(*server, 10 + 2 + 15);
}

TEST_F(WebServerTest, ARequestHasItsTimeFromItsFirstByteToArriveWhole) {
    StartServer([](ServerSettings& s) {
        s.keepAliveTimeout = 60s;
        s.requestTimeout = 300ms;
    });
    IdleConnection idle(server->Port());
    IdleConnection slow(server->Port());
    slow.Send("GET / HTTP/1.1\r\nHost: x\r\n");
    EXPECT_TRUE(slow.ClosedByServer());
    // The idle one waited longer than that for its first byte.
    idle.Send("GET /quindel/custom.css HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(idle.Receive().substr(0, 12), "HTTP/1.1 200");
}

TEST_F(WebServerTest, IdleKeepAliveConnectionsAreClosedAfterTheirTime) {
    StartServer([](ServerSettings& s) { s.keepAliveTimeout = 200ms; });
    IdleConnection idle(server->Port());
    WaitForConnections(*server, 1);
    WaitForConnections(*server, 0);
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST_F(WebServerTest, AcceptingWithoutDescriptorsBacksOffAndRecovers) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own checks open descriptors, and fail without them";
#endif
    StartServer();
    const int waiting = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(waiting, 0);
    // Every descriptor number from here on is out of reach: the server's
    // accept fails as it does when the process has run out of them.
    rlimit before{};
    getrlimit(RLIMIT_NOFILE, &before);
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit exhausted = before;
    exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &exhausted), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server->Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(waiting, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const double cpu = ProcessCpuSeconds();
    std::this_thread::sleep_for(600ms);
    const double spent = ProcessCpuSeconds() - cpu;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    // A loop retrying at once would take most of a core for the whole time.
    EXPECT_LT(spent, 0.2);

    // Once descriptors are there again, the waiting connection is served.
    const std::string request = "GET /quindel/custom.css HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(waiting, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    timeval wait{5, 0};
    setsockopt(waiting, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char answer[64] = {};
    EXPECT_GT(::recv(waiting, answer, sizeof answer - 1, 0), 12);
    EXPECT_EQ(std::string(answer).substr(0, 12), "HTTP/1.1 200");
    ::close(waiting);
}

TEST(PortSwitch, TakesSlashPortEqualsValue) {
    struct Case {
        std::vector<const char*> args;
        std::uint16_t port;
    } cases[] = {
        {{"quindel"}, 8077},
        {{"quindel", "/port=9000"}, 9000},
        {{"quindel", "/PORT=9001"}, 9001},
        {{"quindel", "-port=9002"}, 8077},
        {{"quindel", "/port="}, 8077},
        {{"quindel", "/port=70000"}, 8077},
        {{"quindel", "/port=12ab"}, 8077},
        {{"quindel", "/x=1", "/port=9003"}, 9003},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortFromCommandLine(static_cast<int>(c.args.size()), c.args.data(), 8077), c.port) << c.args.back();
    }
}

}  // namespace
}  // namespace quindel::web
