/*
 * Turns an animator controller document into named states and transitions, and answers lookups on
 * them. FromJson goes over the document twice: the top-level keys and the states first, then the
 * transitions, whose names are checked against the finished state list. The first problem ends the
 * read with a null result. Lookups scan the lists in document order, so the earliest match wins.
 * Transitions with and without an exit time share one list but serve different callers:
 * FadeSeconds skips the former, ExitTransition the latter.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>

namespace engine {

// The match is exact and case-sensitive. FromJson calls this before each push, so names are unique
// in a controller it returns. The index is a position in `states` and goes stale if that list is
// reordered.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

float AnimatorController::FadeSeconds(std::string_view from, std::string_view to) const {
    // Kept rather than returned at once, because a transition naming both states may come later in
    // the list. With "*" to "lose" at 0.08 followed by "hop" to "lose" at 0.3, asking from "hop"
    // gives 0.3 and from "idle" gives 0.08.
    const AnimatorTransition* any = nullptr;
    for (const AnimatorTransition& t : transitions) {
        // The duration of an exit-time transition belongs to the automatic change, so it doesn't
        // affect a requested one.
        if (t.HasExitTime() || t.to != to) continue;
        if (t.from == from) return t.duration;
        if (t.from == "*" && !any) any = &t;
    }
    return any ? any->duration : defaultTransition;
}

// The pointer refers into `transitions`: it holds only while this controller lives and that list
// isn't changed.
const AnimatorTransition* AnimatorController::ExitTransition(std::string_view from) const {
    for (const AnimatorTransition& t : transitions)
        if (t.HasExitTime() && t.from == from) return &t;
    return nullptr;
}

int AnimatorController::DefaultStateIndex() const {
    if (states.empty()) return -1;
    // An unset defaultState finds nothing and falls back to index 0, the first state listed.
    int i = FindState(defaultState);
    return i >= 0 ? i : 0;
}

namespace {

// Upper bounds on what a document may hold. Both list sizes are tested before any entry is read,
// and exactly 256 states still pass.
constexpr int MAX_STATES = 256;
constexpr int MAX_TRANSITIONS = 1024;
constexpr float MAX_SECONDS = 3600.0f;

// Checks single values and reports the first trouble. It holds references to the caller's strings,
// so Fail writes straight into them; they are left untouched when a read succeeds.
struct ControllerReader {
    std::string& problem;
    std::string& place;

    bool Fail(std::string why, std::string where) {
        problem = std::move(why);
        place = std::move(where);
        return false;
    }
    bool Text(const Json& v, std::string& out, const std::string& at, const char* what) {
        // Empty text is refused here, so a field that is still empty after its object was read
        // means the key was absent. The later empty() tests rely on that.
        if (!v.is_string() || v.get<std::string>().empty()) return Fail(std::string(what) + " must be text", at);
        out = v.get<std::string>();
        return true;
    }
    bool Seconds(const Json& v, float& out, float lo, const std::string& at, const char* what) {
        // A value that isn't a number becomes NAN, which isfinite rejects, so one test covers a
        // wrong type and a wrong range. The range is tested before narrowing to float.
        double d = v.is_number() ? v.get<double>() : NAN;
        if (!std::isfinite(d) || d < lo || d > MAX_SECONDS)
            return Fail(std::string(what) + " must be a number from " + (lo < 0 ? "-" : "") + "0", at);
        out = static_cast<float>(d);
        return true;
    }
};

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, const std::string& path,
                                                                 const ClipLoader& loadClip, std::string& problem,
                                                                 std::string& place) {
    ControllerReader r{problem, place};
    auto c = std::make_shared<AnimatorController>();
    c->SetPath(path);
    // Without a slash, find_last_of gives npos and adding 1 wraps to 0, which keeps the whole path
    // as the name.
    c->SetName(path.substr(path.find_last_of('/') + 1));
    // Fail returns a bool, so the error returns use the comma operator: Fail records the problem,
    // then this null pointer becomes the result.
    auto failed = [] { return std::shared_ptr<AnimatorController>(); };
    if (!doc.is_object()) return r.Fail("not a JSON object", ""), failed();

    // Nothing in this loop depends on the order of the keys: defaultState and the transitions are
    // compared with the states only after it ends.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        const std::string at = "/" + key;
        if (key == "format") {
            if (v != "wirebuild-animator") return r.Fail("the format must be \"wirebuild-animator\"", at), failed();
        } else if (key == "version") {
            if (v != 1) return r.Fail("only version 1 is known", at), failed();
        } else if (key == "defaultState") {
            if (!r.Text(v, c->defaultState, at, "defaultState")) return failed();
        } else if (key == "defaultTransition") {
            if (!r.Seconds(v, c->defaultTransition, 0, at, "defaultTransition")) return failed();
        } else if (key == "states") {
            if (!v.is_array() || static_cast<int>(v.size()) > MAX_STATES)
                return r.Fail("states must be a list of at most " + std::to_string(MAX_STATES), at), failed();
            for (size_t i = 0; i < v.size(); ++i) {
                // Places grow by one step per level, so a bad speed in the second state is
                // reported at "/states/1/speed".
                const std::string sat = at + "/" + std::to_string(i);
                const Json& sj = v[i];
                if (!sj.is_object()) return r.Fail("a state must be an object", sat), failed();
                AnimatorState s;
                std::string clipPath;
                for (auto f = sj.begin(); f != sj.end(); ++f) {
                    const std::string fat = sat + "/" + f.key();
                    if (f.key() == "name") {
                        if (!r.Text(f.value(), s.name, fat, "the name")) return failed();
                    } else if (f.key() == "clip") {
                        if (!r.Text(f.value(), clipPath, fat, "the clip")) return failed();
                    } else if (f.key() == "speed") {
                        if (!r.Seconds(f.value(), s.speed, 0, fat, "the speed")) return failed();
                    } else {
                        return r.Fail("unknown key \"" + f.key() + "\"", fat), failed();
                    }
                }
                if (s.name.empty()) return r.Fail("a state needs a name", sat), failed();
                if (clipPath.empty()) return r.Fail("a state needs a clip", sat), failed();
                // Tested before the clip is loaded, so a repeated name costs no load.
                if (c->FindState(s.name) >= 0) return r.Fail("a second state named \"" + s.name + "\"", sat), failed();
                s.clip = loadClip(clipPath);
                if (!s.clip) return r.Fail("the clip \"" + clipPath + "\" couldn't be loaded", sat + "/clip"), failed();
                c->states.push_back(std::move(s));
            }
        } else if (key == "transitions") {
            // Only the shape and length are settled here, which lets the second pass index the
            // list without testing it again.
            if (!v.is_array() || static_cast<int>(v.size()) > MAX_TRANSITIONS)
                return r.Fail("transitions must be a list of at most " + std::to_string(MAX_TRANSITIONS), at),
                       failed();
        } else {
            return r.Fail("unknown key \"" + key + "\"", at), failed();
        }
    }

    // Transitions name states, so they are read once every state is known.
    if (doc.contains("transitions")) {
        // `doc` is const, so operator[] can't add a missing key; the contains test must come
        // first.
        const Json& v = doc["transitions"];
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string tat = "/transitions/" + std::to_string(i);
            const Json& tj = v[i];
            if (!tj.is_object()) return r.Fail("a transition must be an object", tat), failed();
            AnimatorTransition t;
            for (auto f = tj.begin(); f != tj.end(); ++f) {
                const std::string fat = tat + "/" + f.key();
                if (f.key() == "from") {
                    if (!r.Text(f.value(), t.from, fat, "from")) return failed();
                } else if (f.key() == "to") {
                    if (!r.Text(f.value(), t.to, fat, "to")) return failed();
                } else if (f.key() == "duration") {
                    if (!r.Seconds(f.value(), t.duration, 0, fat, "the duration")) return failed();
                } else if (f.key() == "exitTime") {
                    // The lower bound of 0 keeps a document from writing a negative time, which
                    // HasExitTime reads as "on request". An exit time of 0 still counts as
                    // automatic.
                    if (!r.Seconds(f.value(), t.exitTime, 0, fat, "the exit time")) return failed();
                } else {
                    return r.Fail("unknown key \"" + f.key() + "\"", fat), failed();
                }
            }
            if (t.from.empty() || t.to.empty()) return r.Fail("a transition needs from and to", tat), failed();
            // "*" is accepted only as the source; the target must be a real state.
            if (t.from != "*" && c->FindState(t.from) < 0)
                return r.Fail("no state named \"" + t.from + "\"", tat + "/from"), failed();
            if (c->FindState(t.to) < 0) return r.Fail("no state named \"" + t.to + "\"", tat + "/to"), failed();
            // ExitTransition compares `from` literally and has no "*" case, so an automatic
            // transition from any state would not be found for a named one.
            if (t.HasExitTime() && t.from == "*")
                return r.Fail("a transition with an exit time leaves one named state", tat + "/from"), failed();
            c->transitions.push_back(std::move(t));
        }
    }
    // Checked last because the states may come after defaultState in the document. Empty means the
    // key was absent, which DefaultStateIndex handles.
    if (!c->defaultState.empty() && c->FindState(c->defaultState) < 0)
        return r.Fail("no state named \"" + c->defaultState + "\"", "/defaultState"), failed();
    return c;
}

}  // namespace engine
