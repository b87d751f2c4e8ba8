#pragma once
// The mobile controls that screens are built from: label, edit, number edit,
// select, list, memo, button, image, grid, container panel, side menu, frame
// (one screen) and form (the page of a session). Each keeps its own
// properties; setters mark the control changed (see control.h).

#include "platform/web/control.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quindel::web {

class Label : public Control {
public:
    using Control::Control;
    const char* Kind() const override { return "label"; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // The same property under the name other controls use.
    const std::string& Text() const { return caption_; }
    void SetText(std::string text) { SetCaption(std::move(text)); }
    void Describe(nlohmann::json& props) const override;

private:
    std::string caption_;
};

class Edit : public Control {
public:
    using Control::Control;
    const char* Kind() const override { return "edit"; }
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    // Empty for plain text; otherwise the input hides what is typed.
    const std::string& PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(std::string passwordChar);
    // The phone keyboard to offer: the HTML inputmode ("numeric",
    // "decimal", ...; empty for the usual one). Any text can still be typed.
    const std::string& InputMode() const { return inputMode_; }
    void SetInputMode(std::string inputMode);
    // The button that the keyboard's Go/Enter key taps while the waiter
    // types here (none by default). The button must outlive the edit.
    const Control* EnterButton() const { return enterButton_; }
    void SetEnterButton(const Control* button);
    void Describe(nlohmann::json& props) const override;
    bool ApplyInput(const nlohmann::json& value) override;
    const char* InputProperty() const override { return "text"; }

private:
    std::string text_;
    std::string passwordChar_;
    std::string inputMode_;
    const Control* enterButton_ = nullptr;
};

// A number input that holds every value set on it, by code or typed, within
// [MinValue, MaxValue]: a higher value becomes the maximum, a lower one the
// minimum, and an emptied or unreadable input the minimum. The browser shows
// it as text with the regional decimal separator and a decimal phone
// keyboard, and sends what was typed as it was typed (a browser's number
// input would drop a typed comma); a typed number may use the regional
// separator or a point. What is shown is always the value held.
class NumberEdit : public Control {
public:
    using Control::Control;
    const char* Kind() const override { return "number"; }
    double Value() const { return value_; }
    void SetValue(double value);
    double MinValue() const { return min_; }
    double MaxValue() const { return max_; }
    void SetMinValue(double min);
    void SetMaxValue(double max);
    // The value as shown: general format, regional decimal separator.
    std::string Text() const;
    void Describe(nlohmann::json& props) const override;
    bool ApplyInput(const nlohmann::json& value) override;
    const char* InputProperty() const override { return "text"; }

private:
    double Clamp(double value) const;
    double value_ = 0;
    double min_ = -1e18;
    double max_ = 1e18;
};

// Items with one chosen entry (-1: none chosen). Shared by Select and List.
class ItemsControl : public Control {
public:
    using Control::Control;
    const std::vector<std::string>& Items() const { return items_; }
    void ClearItems();
    void AddItem(std::string item);
    void SetItems(std::vector<std::string> items);
    int ItemIndex() const { return itemIndex_; }
    // An index outside the items chooses none.
    void SetItemIndex(int index);
    // The chosen entry's text, or empty when none is chosen.
    std::string Text() const;
    void Describe(nlohmann::json& props) const override;
    bool ApplyInput(const nlohmann::json& value) override;
    const char* InputProperty() const override { return "itemIndex"; }

private:
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

// A drop-down pick list.
class Select : public ItemsControl {
public:
    using ItemsControl::ItemsControl;
    const char* Kind() const override { return "select"; }
};

// A list of lines filling its space; a tap chooses a line, then runs OnClick.
class List : public ItemsControl {
public:
    using ItemsControl::ItemsControl;
    const char* Kind() const override { return "list"; }
};

class Memo : public Control {
public:
    using Control::Control;
    const char* Kind() const override { return "memo"; }
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    void Describe(nlohmann::json& props) const override;
    bool ApplyInput(const nlohmann::json& value) override;
    const char* InputProperty() const override { return "text"; }

private:
    std::string text_;
};

class Button : public Control {
public:
    using Control::Control;
    const char* Kind() const override { return "button"; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // An icon of the browser runtime's set ("refresh", "reply", "add", ...).
    const std::string& IconClass() const { return iconClass_; }
    void SetIconClass(std::string iconClass);
    void Describe(nlohmann::json& props) const override;

private:
    std::string caption_;
    std::string iconClass_;
};

// A picture (JPEG, PNG or SVG bytes) drawn stretched or in proportion.
class Image : public Control {
public:
    using Control::Control;
    const char* Kind() const override { return "image"; }
    // Reads a JPEG or PNG file; throws std::runtime_error (the control keeps
    // its picture) when the file cannot be read or is no such picture. Every
    // control that loads the same unchanged file shares one copy of it.
    void LoadFromFile(const std::string& path);
    // Takes JPEG bytes; throws std::runtime_error (the control keeps its
    // picture) when they are no JPEG picture.
    void LoadJpeg(std::vector<unsigned char> bytes);
    // Takes bytes known to be a picture of the given MIME type.
    void SetPicture(std::vector<unsigned char> bytes, std::string mimeType);
    void SetPicture(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string mimeType);
    // A picture built into the program (an icon drawn in the code): every
    // control that shows the same text shares one copy of it for the
    // process. `text` lives as long as the program (a literal).
    void SetEmbeddedPicture(const char* text, std::string mimeType);
    void ClearPicture();
    bool HasPicture() const { return picture_ != nullptr; }
    const std::vector<unsigned char>& PictureBytes() const;
    // The same bytes, shared (null without a picture).
    std::shared_ptr<const std::vector<unsigned char>> Picture() const { return picture_; }
    const std::string& MimeType() const { return mimeType_; }
    // True: fill the control, ignoring proportion; false: fit in proportion.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    void Describe(nlohmann::json& props) const override;

private:
    std::shared_ptr<const std::vector<unsigned char>> picture_;
    std::string mimeType_;
    bool stretch_ = true;
};

struct GridColumn {
    std::string title;
    std::string field;
    int width = 0;  // pixels; 0 lets the browser choose
};

// A read-only table: columns and rows of display texts.
class Grid : public Control {
public:
    using Control::Control;
    const char* Kind() const override { return "grid"; }
    const std::vector<GridColumn>& Columns() const { return columns_; }
    void SetColumns(std::vector<GridColumn> columns);
    const std::vector<std::vector<std::string>>& Rows() const { return rows_; }
    void SetRows(std::vector<std::vector<std::string>> rows);
    void AddRow(std::vector<std::string> row);
    void ClearRows();
    void Describe(nlohmann::json& props) const override;

private:
    std::vector<GridColumn> columns_;
    std::vector<std::vector<std::string>> rows_;
};

// How a container lays out its children.
enum class Layout { Column, Row, Wrap };

class ContainerPanel : public Control {
public:
    using Control::Control;
    const char* Kind() const override { return "panel"; }
    Layout GetLayout() const { return layout_; }
    void SetLayout(Layout layout);
    void Describe(nlohmann::json& props) const override;

private:
    Layout layout_ = Layout::Column;
};

// One entry of a SideMenu; a tap runs the menu's OnClick with the item as
// Sender.
class MenuItem : public Control {
public:
    MenuItem(Control* menu, std::string name, std::string caption, int menuId);
    const char* Kind() const override { return "menuitem"; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    int MenuId() const { return menuId_; }
    void Click() override;
    void Describe(nlohmann::json& props) const override;

private:
    std::string caption_;
    int menuId_;
};

enum class MenuSide { Right, Bottom };

// A menu that slides in over the page from one edge while it is visible.
class SideMenu : public Control {
public:
    using Control::Control;
    const char* Kind() const override { return "menu"; }
    // Adds an entry named "Item<menuId>".
    MenuItem& AddItem(std::string caption, int menuId);
    const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
    MenuItem* FindItem(int menuId) const;
    MenuSide Side() const { return side_; }
    void SetSide(MenuSide side);
    void Describe(nlohmann::json& props) const override;

private:
    std::vector<std::unique_ptr<MenuItem>> items_;
    MenuSide side_ = MenuSide::Right;
};

// One screen: a named container filling its parent.
class Frame : public Control {
public:
    Frame(Control* parent, std::string name);
    const char* Kind() const override { return "frame"; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // The creation event, run once by CreateFrame.
    Handler OnCreate;
    // Runs OnCreate as the framework's frame creation does: an error is
    // reported to the browser (ReportError) and the screen stays without
    // what the event did; a silent abort is swallowed.
    void RunCreateEvent();
    void Describe(nlohmann::json& props) const override;

private:
    std::string caption_;
};

// Builds a screen of class T inside parent under its field name and runs its
// creation event.
template <class T>
std::unique_ptr<T> CreateFrame(Control& parent, std::string name) {
    auto frame = std::make_unique<T>(&parent, std::move(name));
    frame->RunCreateEvent();
    return frame;
}

// The page of one session: the root of its control tree.
class Form : public Control {
public:
    explicit Form(std::string name);
    const char* Kind() const override { return "form"; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // Runs once, when the browser first shows the page.
    Handler OnShow;
    void Describe(nlohmann::json& props) const override;
    // For the session's main form: on the next worker's thread after the
    // session rested, before the event that wakes it (see
    // SessionApplication::Resume).
    virtual void Resume() {}

private:
    std::string caption_;
};

// Finds a control by name among the descendants of root (depth first), or
// null.
Control* FindControl(Control& root, const std::string& name);

}  // namespace quindel::web
