#pragma once
// Waiter: a waiter's steps on a PageClient, each checked against what the
// page shows (a wrong screen or message raises std::runtime_error), each
// tap timed and told by what it touches: nothing in the database, a read,
// or the order's send.
//
//   test::Waiter waiter(page, [](test::Touch touch, double ms) { ... });
//   waiter.LogIn("Ana", "1234");
//   waiter.ConfirmTable("001");
//   for (const auto& product : test::kFiveProducts) waiter.AddFromMenu(product, 1, "note");
//   waiter.Send();
//   waiter.Review();                       // the table's lines as listed

#include "support/page_client.h"

#include <functional>
#include <string>
#include <vector>

namespace quindel::test {

enum class Touch { Nothing, Read, Send };

// A product reached through the menu: the category lines to tap from the
// top, the product line's beginning, and the extras to add.
struct MenuProduct {
    std::vector<std::string> categories;
    std::string product;
    std::vector<std::string> extras;
};

// Five products of the demo menu with extras, for the kitchen (COZINHA) and
// the bar (BAR); the first asks for a pick-up number.
extern const std::vector<MenuProduct> kFiveProducts;

class Waiter {
public:
    using Timing = std::function<void(Touch, double milliseconds)>;

    Waiter(PageClient& page, Timing timing);

    void LogIn(const std::string& user, const std::string& password);
    void ConfirmTable(const std::string& code);
    // From the board: the menu down to the product, its extras, `quantity`
    // by taps on "+", the note, "Confirma".
    void AddFromMenu(const MenuProduct& product, int quantity, const std::string& note);
    // "Enviar" from the board by way of the side menu; closes the success
    // message and expects the table selection.
    void Send();
    // "Consumo" of the confirmed table: its lines as the review lists them;
    // then back to the board.
    std::vector<std::string> Review();
    // "Outra Mesa" from the side menu: the table selection.
    void OtherTable();

private:
    void Timed(Touch touch, const std::function<void()>& step);
    void Expect(const std::string& screen) const;
    void ToBoard();

    PageClient& page_;
    Timing timing_;
};

}  // namespace quindel::test
