#pragma once
// What a report layout is made of: bands (horizontal strips printed one below
// the other) holding text boxes and horizontal rules. Every position and size
// is in millimetres, from the top of the band and from the left edge of the
// printable width; font sizes are in points.

#include <string>
#include <utility>
#include <vector>

namespace quindel::print {

enum class Align { Left, Center, Right };

enum class LineStyle { None, Solid, Dotted };

struct Font {
    std::string family = "Arial";
    double size = 9.0;  // points
    bool bold = false;
};

struct TextBox {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    std::string text{};  // plain text, never markup
    Font font{};
    Align align = Align::Left;
    bool wordWrap = true;  // false: one line per line break, cut at the box
    bool stretch = false;  // the box grows to hold the whole text, pushing down
                           // what lies below it in the band; the band grows too
    LineStyle frameTop = LineStyle::None;
    LineStyle frameBottom = LineStyle::None;
};

// A horizontal line `top` millimetres below the band's top.
struct Rule {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    LineStyle style = LineStyle::Solid;
};

struct Band {
    double height = 0.0;
    std::vector<TextBox> texts{};
    std::vector<Rule> rules{};

    Band& Add(TextBox text) {
        texts.push_back(std::move(text));
        return *this;
    }
    Band& Add(Rule rule) {
        rules.push_back(rule);
        return *this;
    }
};

}  // namespace quindel::print
