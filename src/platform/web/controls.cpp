/*
 * Implements the setters, property descriptions and browser input of the web controls. Each setter
 * compares the new value with the held one and calls MarkChanged only when they differ, so setting
 * the same value again marks nothing. Describe lets Control::Describe fill the common properties
 * first, then adds the control's own under the keys the browser reads. ApplyInput takes the JSON
 * value the browser sent for the control's input property, returns false when its type or range
 * does not fit, and otherwise stores it. MenuItem forwards taps to its menu's handler, and
 * FindControl searches a control tree by name.
 */
#include "platform/web/controls.h"

#include "platform/rtl/number_format.h"
#include "platform/web/messages.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace quindel::web {

// --- Label ---

void Label::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    MarkChanged();
}

void Label::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    props["caption"] = caption_;
}

// --- Edit ---

void Edit::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    MarkChanged();
}

void Edit::SetPasswordChar(std::string passwordChar) {
    if (passwordChar_ == passwordChar) return;
    passwordChar_ = std::move(passwordChar);
    MarkChanged();
}

void Edit::SetInputMode(std::string inputMode) {
    if (inputMode_ == inputMode) return;
    inputMode_ = std::move(inputMode);
    MarkChanged();
}

// Pointers are compared, so setting the same button again is no change.
void Edit::SetEnterButton(const Control* button) {
    if (enterButton_ == button) return;
    enterButton_ = button;
    MarkChanged();
}

void Edit::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    props["text"] = text_;
    // Only whether a password character is set reaches the browser, never the character itself.
    props["password"] = !passwordChar_.empty();
    // The browser gets the button's id, or 0 when no button is set.
    props["enterClicks"] = enterButton_ != nullptr ? enterButton_->Id() : 0;
    props["inputMode"] = inputMode_;
}

bool Edit::ApplyInput(const nlohmann::json& value) {
    if (!value.is_string()) return false;
    // Stored without MarkChanged, unlike SetText and unlike NumberEdit's ApplyInput below.
    text_ = value.get<std::string>();
    return true;
}

// --- NumberEdit ---

double NumberEdit::Clamp(double value) const {
    // NaN compares false with both bounds and would otherwise pass through as it is. Example with
    // min 0 and max 10: 12 gives 10, -3 gives 0, NaN gives 0.
    if (std::isnan(value)) return min_;
    if (value > max_) return max_;
    if (value < min_) return min_;
    return value;
}

void NumberEdit::SetValue(double value) {
    value = Clamp(value);
    // The comparison comes after clamping, so with max 10, setting 15 while 10 is held changes
    // nothing.
    if (value_ == value) return;
    value_ = value;
    MarkChanged();
}

void NumberEdit::SetMinValue(double min) {
    // The control is marked changed even for an equal bound; SetValue then pulls the held value
    // into the new range, e.g. value 5 with new minimum 8 becomes 8.
    min_ = min;
    MarkChanged();
    SetValue(value_);
}

void NumberEdit::SetMaxValue(double max) {
    max_ = max;
    MarkChanged();
    SetValue(value_);
}

// Built from value_ on every call, so it shows the held, clamped value and not the text that was
// typed.
std::string NumberEdit::Text() const { return rtl::FloatToStr(static_cast<long double>(value_)); }

void NumberEdit::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    props["text"] = Text();
}

namespace {

// Typed text as a number: blanks around it ignored, the regional decimal
// separator or a point before the decimals, nothing else.
std::optional<double> ReadTyped(std::string text) {
    // Every byte up to and including the space counts as blank, control characters among them.
    const auto blank = [](unsigned char c) { return c <= ' '; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(static_cast<unsigned char>(text[start]))) ++start;
    text.erase(0, start);
    // Only the first separator is replaced. With "," as separator, " 1,5 " reads as 1.5, but
    // "1,5,0" becomes "1.5,0", which stops early and is refused.
    const std::string& separator = rtl::Regional().decimalSeparator;
    if (const auto at = text.find(separator); !separator.empty() && at != std::string::npos)
        text.replace(at, separator.size(), ".");
    double parsed = 0;
    const char* end = text.data() + text.size();
    // The fixed format takes no exponent, so "1e3" stops at the "e"; from_chars also takes no
    // leading "+".
    const auto [stop, error] = std::from_chars(text.data(), end, parsed, std::chars_format::fixed);
    // An empty text, a partial read, an out-of-range number, or "inf" or "nan" (which from_chars
    // accepts) gives no value.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(parsed)) return std::nullopt;
    return parsed;
}

}  // namespace

bool NumberEdit::ApplyInput(const nlohmann::json& value) {
    // Starts at min_ so that an unreadable string lands on the minimum; JSON types other than
    // number and string are refused.
    double typed = min_;
    if (value.is_number()) {
        typed = value.get<double>();
    } else if (value.is_string()) {
        typed = ReadTyped(value.get<std::string>()).value_or(min_);
    } else {
        return false;
    }
    // A value other than what was typed (clamped, read, or 1,0 for 1.0)
    // differs from what the browser shows: the renderer sends it back, since
    // it compares with what the browser sent.
    value_ = Clamp(typed);
    MarkChanged();
    return true;
}

// --- ItemsControl ---

void ItemsControl::ClearItems() {
    // The early return keeps a clear of an already empty, unchosen list from marking the control
    // changed.
    if (items_.empty() && itemIndex_ == -1) return;
    items_.clear();
    itemIndex_ = -1;
    MarkChanged();
}

void ItemsControl::AddItem(std::string item) {
    // The chosen index is kept, since appending moves no existing entry.
    items_.push_back(std::move(item));
    MarkChanged();
}

void ItemsControl::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    // The choice is reset because the old index would point into a different list.
    itemIndex_ = -1;
    MarkChanged();
}

void ItemsControl::SetItemIndex(int index) {
    // With 3 items, 3 or -5 becomes -1.
    if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
    if (itemIndex_ == index) return;
    itemIndex_ = index;
    MarkChanged();
}

std::string ItemsControl::Text() const {
    if (itemIndex_ < 0) return {};
    // itemIndex_ is -1 or below items_.size(): SetItemIndex and ApplyInput check the range,
    // ClearItems and SetItems reset the index, and AddItem only grows the list.
    return items_[static_cast<std::size_t>(itemIndex_)];
}

void ItemsControl::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    props["items"] = items_;
    props["itemIndex"] = itemIndex_;
}

bool ItemsControl::ApplyInput(const nlohmann::json& value) {
    // Only an integer is taken. -1 clears the choice, but an index outside the items is refused
    // instead of being turned into -1 as SetItemIndex does.
    if (!value.is_number_integer()) return false;
    const auto index = value.get<std::int64_t>();
    if (index < -1 || index >= static_cast<std::int64_t>(items_.size())) return false;
    itemIndex_ = static_cast<int>(index);
    return true;
}

// --- Memo ---

void Memo::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    MarkChanged();
}

void Memo::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    props["text"] = text_;
}

bool Memo::ApplyInput(const nlohmann::json& value) {
    if (!value.is_string()) return false;
    text_ = value.get<std::string>();
    return true;
}

// --- Button ---

void Button::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    MarkChanged();
}

void Button::SetIconClass(std::string iconClass) {
    if (iconClass_ == iconClass) return;
    iconClass_ = std::move(iconClass);
    MarkChanged();
}

void Button::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    props["caption"] = caption_;
    props["iconClass"] = iconClass_;
}

// --- Grid ---

void Grid::SetColumns(std::vector<GridColumn> columns) {
    columns_ = std::move(columns);
    MarkChanged();
}

void Grid::SetRows(std::vector<std::vector<std::string>> rows) {
    rows_ = std::move(rows);
    MarkChanged();
}

void Grid::AddRow(std::vector<std::string> row) {
    rows_.push_back(std::move(row));
    MarkChanged();
}

void Grid::ClearRows() {
    if (rows_.empty()) return;
    rows_.clear();
    MarkChanged();
}

void Grid::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    auto columns = nlohmann::json::array();
    // Each column goes out as an object with title, field and width; rows go out as arrays of
    // strings.
    for (const GridColumn& c : columns_)
        columns.push_back({{"title", c.title}, {"field", c.field}, {"width", c.width}});
    props["columns"] = std::move(columns);
    props["rows"] = rows_;
}

// --- ContainerPanel ---

void ContainerPanel::SetLayout(Layout layout) {
    if (layout_ == layout) return;
    layout_ = layout;
    MarkChanged();
}

void ContainerPanel::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    // Any layout other than Row or Wrap is sent as "column".
    props["layout"] = layout_ == Layout::Row ? "row" : layout_ == Layout::Wrap ? "wrap" : "column";
}

// --- MenuItem and SideMenu ---

MenuItem::MenuItem(Control* menu, std::string name, std::string caption, int menuId)
    : Control(menu, std::move(name)), caption_(std::move(caption)), menuId_(menuId) {}

void MenuItem::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    MarkChanged();
}

void MenuItem::Click() {
    // With no parent or no handler set, a tap does nothing.
    if (Parent() != nullptr && Parent()->OnClick) Parent()->OnClick(*this);
}

void MenuItem::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    props["caption"] = caption_;
    props["menuId"] = menuId_;
    props["clickable"] = true;
}

MenuItem& SideMenu::AddItem(std::string caption, int menuId) {
    // The name comes from the id, e.g. 7 gives "Item7". Two items with one id share the name, and
    // FindItem returns the earlier one.
    items_.push_back(std::make_unique<MenuItem>(this, "Item" + std::to_string(menuId), std::move(caption), menuId));
    return *items_.back();
}

MenuItem* SideMenu::FindItem(int menuId) const {
    for (const auto& item : items_) {
        if (item->MenuId() == menuId) return item.get();
    }
    return nullptr;
}

void SideMenu::SetSide(MenuSide side) {
    if (side_ == side) return;
    side_ = side;
    MarkChanged();
}

void SideMenu::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    // Any side other than Bottom is sent as "right".
    props["side"] = side_ == MenuSide::Bottom ? "bottom" : "right";
    // The menu's handler belongs to its items: the menu itself takes no tap.
    props["clickable"] = false;
}

// --- Frame ---

Frame::Frame(Control* parent, std::string name) : Control(parent, std::move(name)) { SetAlign(Align::Client); }

void Frame::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    MarkChanged();
}

void Frame::RunCreateEvent() {
    // With no handler, RunHandler is never entered.
    if (!OnCreate) return;
    RunHandler([this] { OnCreate(*this); });
}

void Frame::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    props["caption"] = caption_;
}

// --- Form ---

Form::Form(std::string name) : Control(nullptr, std::move(name)) {}

void Form::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    MarkChanged();
}

void Form::Describe(nlohmann::json& props) const {
    Control::Describe(props);
    props["caption"] = caption_;
}

Control* FindControl(Control& root, const std::string& name) {
    // The search is depth first and preorder: a child is checked before its descendants, and a
    // whole subtree before the next sibling. root itself is never compared.
    for (Control* child : root.Children()) {
        if (child->Name() == name) return child;
        if (Control* found = FindControl(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace quindel::web
