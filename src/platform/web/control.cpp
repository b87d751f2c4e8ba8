/*
 * Implements the base control: construction links a control into its parent's child list and gives
 * it a process-wide id, setters record a change only when a value really differs, and focus
 * requests are kept on the tree's root. Name and style texts are interned in one process-wide set,
 * so controls hold pointers rather than copies.
 */
#include "platform/web/control.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>

namespace quindel::web {

namespace {

std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough because only uniqueness matters; ids start at 1, so 0 never names a
    // control.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The one copy of a name or style text for the process. Both come from the
// screens' code, never from data, so the set stays as small as the code's
// own names and styles; its elements never move, so a control keeps a
// pointer.
const std::string* Shared(std::string text) {
    static std::mutex mutex;
    static std::unordered_set<std::string> texts;
    std::lock_guard lock(mutex);
    // Elements of an unordered_set keep their address across rehashing, which is what lets the
    // returned pointer last; the mutex serializes insertions from any thread.
    return &*texts.insert(std::move(text)).first;
}

const std::string* NoText() {
    static const std::string* const empty = Shared({});
    return empty;
}

const char* AlignName(Align align) {
    switch (align) {
        case Align::Top:
            return "top";
        case Align::Bottom:
            return "bottom";
        case Align::Left:
            return "left";
        case Align::Right:
            return "right";
        case Align::Client:
            return "client";
        case Align::None:
            break;
    }
    // Align::None and any value outside the enumerators give none.
    return "none";
}

}  // namespace

Control::Control(Control* parent, std::string name)
    : parent_(parent),
      name_(Shared(std::move(name))),
      id_(NextId()),
      styleClass_(NoText()),
      uiStyle_(NoText()),
      style_(NoText()) {
    if (parent_ != nullptr) parent_->AddChild(this);
}

Control::~Control() {
    // Children are orphaned first so that their own destruction later does not reach back into
    // this freed parent.
    for (Control* child : children_) child->parent_ = nullptr;
    if (parent_ != nullptr) parent_->RemoveChild(this);
    Control& root = Root();
    // Root() still walks through parent_, which RemoveChild left unchanged, so the request held on
    // the tree's root is cleared.
    if (root.focusRequest_ == this) root.focusRequest_ = nullptr;
}

Control& Control::Root() {
    Control* node = this;
    while (node->parent_ != nullptr) node = node->parent_;
    return *node;
}

void Control::AddChild(Control* child) {
    children_.push_back(child);
    MarkChanged();
}

void Control::RemoveChild(Control* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    MarkChanged();
}

void Control::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    MarkChanged();
}

void Control::SetStyleClass(std::string styleClass) {
    // Comparing before interning keeps an unchanged text from being added to the set or marked as
    // changed.
    if (*styleClass_ == styleClass) return;
    styleClass_ = Shared(std::move(styleClass));
    MarkChanged();
}

void Control::SetUIStyle(std::string uiStyle) {
    if (*uiStyle_ == uiStyle) return;
    uiStyle_ = Shared(std::move(uiStyle));
    MarkChanged();
}

void Control::SetStyle(std::string style) {
    if (*style_ == style) return;
    style_ = Shared(std::move(style));
    MarkChanged();
}

void Control::SetAlign(Align align) {
    if (align_ == align) return;
    align_ = align;
    MarkChanged();
}

void Control::SetFocus() { Root().focusRequest_ = this; }

void Control::Click() {
    if (OnClick) OnClick(*this);
}

void Control::Change() {
    if (OnChange) OnChange(*this);
}

void Control::Describe(nlohmann::json& props) const {
    props["visible"] = visible_;
    props["styleClass"] = *styleClass_;
    props["uiStyle"] = *uiStyle_;
    props["style"] = *style_;
    props["align"] = AlignName(align_);
    props["clickable"] = static_cast<bool>(OnClick);
    props["changeEvent"] = static_cast<bool>(OnChange);
}

bool Control::ApplyInput(const nlohmann::json&) { return false; }

}  // namespace quindel::web
