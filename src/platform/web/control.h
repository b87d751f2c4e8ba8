#pragma once
// The base of every server-side control: a named node of a session's control
// tree with visibility, style, alignment, focus and a tap handler.
// Setting a property only records the change on the control; the session
// turns the changed properties into the event's answer. So screens can be
// built and driven without any session or browser (as C++ tests do).

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quindel::web {

class Control;

// Every event handler receives the control that raised the event.
using Handler = std::function<void(Control& Sender)>;

// How a control sits in its parent container.
enum class Align { None, Top, Bottom, Left, Right, Client };

class Control {
public:
    // A control with a parent is added to the parent's children and lives no
    // longer than the parent; its name is the field name of its owner, kept
    // once for the process like the style texts below.
    Control(Control* parent, std::string name);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return *name_; }
    // Unique within the process, never reused: the browser's handle.
    std::uint64_t Id() const { return id_; }
    Control* Parent() const { return parent_; }
    const std::vector<Control*>& Children() const { return children_; }
    // The topmost ancestor (the form, once a screen sits in it).
    Control& Root();

    // What the browser draws for this control ("label", "edit", ...).
    virtual const char* Kind() const = 0;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // Classes of the server's style sheet (for example "BotaoLaranja").
    // Like the look and the inline style below, the text is written by the
    // screens' code, the same for every session: one copy of each distinct
    // text is kept for the process, and the control points at it.
    const std::string& StyleClass() const { return *styleClass_; }
    void SetStyleClass(std::string styleClass);
    // The mobile button look: "confirm", "decline", "action" or empty.
    const std::string& UIStyle() const { return *uiStyle_; }
    void SetUIStyle(std::string uiStyle);
    // Inline CSS declarations written by the screen's own code (colours,
    // fonts, sizes). Never built from data.
    const std::string& Style() const { return *style_; }
    void SetStyle(std::string style);
    Align GetAlign() const { return align_; }
    void SetAlign(Align align);

    // Asks the browser to put the focus here after the current event.
    void SetFocus();
    // On the root: the control that last asked for the focus (or null).
    Control* FocusRequest() const { return focusRequest_; }
    void ClearFocusRequest() { focusRequest_ = nullptr; }

    // Tap. Click() runs what a tap in the browser runs.
    Handler OnClick;
    virtual void Click();
    // Change of an input's value; runs OnChange when set.
    Handler OnChange;
    void Change();

    // --- used by the session's renderer and dispatcher ---
    // Writes every property the browser needs into props (a JSON object).
    virtual void Describe(nlohmann::json& props) const;
    // Takes a value the browser sent for an input; false when the value does
    // not fit this control (then nothing changes).
    virtual bool ApplyInput(const nlohmann::json& value);
    // The property an input's value lands in ("text", "value", ...), or null
    // for controls that take no input.
    virtual const char* InputProperty() const { return nullptr; }
    bool Changed() const { return changed_; }
    void ClearChanged() { changed_ = false; }

protected:
    void MarkChanged() { changed_ = true; }

private:
    void AddChild(Control* child);
    void RemoveChild(Control* child);

    Control* parent_;
    const std::string* name_;
    std::uint64_t id_;
    std::vector<Control*> children_;
    bool visible_ = true;
    bool changed_ = true;
    const std::string* styleClass_;
    const std::string* uiStyle_;
    const std::string* style_;
    Align align_ = Align::None;
    Control* focusRequest_ = nullptr;
};

}  // namespace quindel::web
