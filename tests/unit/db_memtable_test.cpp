// In-memory tables: typed fields, text cut to width, walk, positioning,
// deletion, filter, and the conversions every field makes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/memtable.h"
#include "platform/rtl/convert_error.h"
#include "platform/rtl/format_settings.h"
#include "support/regional.h"

namespace quindel::db {
namespace {

// Runs during static initialization, so the Brazilian regional settings (comma as decimal
// separator) are in force before any test; conversions such as "1234,5" depend on this.
const bool regionalFixed = test::UseBrazilianSettings();

// The working order's shape, cut down to the kinds of field it has.
class MemTableTest : public ::testing::Test {
protected:
    // Fields can be added only before CreateDataSet, and a String field needs its width, here 10
    // characters.
    void SetUp() override {
        order.AddField("Item", FieldType::Integer);
        order.AddField("Nome_Produto", FieldType::String, 10);
        order.AddField("Qtdade_Produto", FieldType::Float);
        order.AddField("Valor_Unitario", FieldType::Currency);
        order.AddField("OBS_PEDIDOPRODUTO", FieldType::Blob);
        order.CreateDataSet();
    }

    // Leaves the row just posted as the current row, which tests read right afterwards.
    void AddLine(int item, const std::string& name) {
        order.Append();
        order.FieldByName("ITEM").SetAsInteger(item);
        order.FieldByName("NOME_PRODUTO").SetAsString(name);
        order.Post();
    }

    // Moves the cursor and leaves it at Eof with the last row current.
    std::vector<std::int64_t> Walk() {
        std::vector<std::int64_t> items;
        for (order.First(); !order.Eof(); order.Next()) items.push_back(order.FieldByName("Item").AsInteger());
        return items;
    }

    MemTable order;
};

TEST_F(MemTableTest, TextIsCutToItsWidthInCharactersAndLosesTrailingBlanks) {
    const struct {
        std::string given, kept;
    } cases[] = {
        {"SUCO", "SUCO"},
        {"SUCO   ", "SUCO"},
        {"  SUCO", "  SUCO"},
        {"PÃO DE QUEIJO", "PÃO DE QUE"},  // ten characters, twelve bytes
        {"ÁÉÍÓÚÇÃÕÂÊX", "ÁÉÍÓÚÇÃÕÂÊ"},
        {"CAFÉ      X", "CAFÉ"},  // cut first, then the blanks go
        {"", ""},
    };
    // Each case appends a new row and reads it back while it is still current.
    for (const auto& c : cases) {
        AddLine(1, c.given);
        EXPECT_EQ(order.FieldByName("Nome_Produto").AsString(), c.kept) << c.given;
    }
}

TEST_F(MemTableTest, MemoAndBlobTextsAreKeptWhole) {
    // Far longer than any string width, and the trailing blanks survive, unlike in a String field.
    const std::string note = std::string(5000, 'x') + " sem cebola  ";
    order.Append();
    order.FieldByName("obs_pedidoproduto").SetAsString(note);
    order.Post();
    EXPECT_EQ(order.FieldByName("OBS_PEDIDOPRODUTO").AsString(), note);
}

// A row posted with no values set is null in every field.
TEST_F(MemTableTest, NullReadsAsZeroOrEmpty) {
    order.Append();
    order.Post();
    EXPECT_TRUE(order.FieldByName("Item").IsNull());
    EXPECT_EQ(order.FieldByName("Item").AsInteger(), 0);
    EXPECT_EQ(order.FieldByName("Qtdade_Produto").AsFloat(), 0.0);
    EXPECT_EQ(order.FieldByName("Valor_Unitario").AsCurrency(), Currency());
    EXPECT_EQ(order.FieldByName("Nome_Produto").AsString(), "");
}

TEST_F(MemTableTest, FieldsAreFoundWithoutRegardToCaseAndAMissingOneIsAnError) {
    // The lookup returns the same Field object whatever the case of the name.
    EXPECT_EQ(&order.FieldByName("qtdade_produto"), &order.FieldByName("QTDADE_PRODUTO"));
    // FindField returns null where FieldByName throws.
    EXPECT_EQ(order.FindField("Codigo_Produto"), nullptr);
    try {
        order.FieldByName("Codigo_Produto");
        FAIL() << "no error for a missing field";
    } catch (const DbError& e) {
        EXPECT_STREQ(e.what(), "Field 'Codigo_Produto' not found");
    }
}

TEST_F(MemTableTest, WalkVisitsRowsInAppendOrderAndEndsOnTheLast) {
    EXPECT_TRUE(order.IsEmpty());
    // On an empty table, First is at Eof at once.
    order.First();
    EXPECT_TRUE(order.Eof());
    for (int item : {3, 1, 2}) AddLine(item, "X");
    EXPECT_EQ(Walk(), (std::vector<std::int64_t>{3, 1, 2}));
    // The walk leaves the last row current.
    EXPECT_EQ(order.RecNo(), 3);
    EXPECT_EQ(order.FieldByName("Item").AsInteger(), 2);
}

TEST_F(MemTableTest, AppendingRowIsCountedOnlyOncePosted) {
    AddLine(1, "A");
    order.Append();
    EXPECT_EQ(order.RecordCount(), 1);  // line numbers are taken as count + 1
    // The appending row is not counted until Post, so count + 1 gives 2 for the new line.
    order.FieldByName("Item").SetAsInteger(order.RecordCount() + 1);
    order.Post();
    EXPECT_EQ(order.RecordCount(), 2);
    EXPECT_EQ(Walk(), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(MemTableTest, CancelDropsAnAppendedRowAndRestoresAnEditedOne) {
    AddLine(1, "A");
    order.Append();
    order.FieldByName("Item").SetAsInteger(9);
    // Cancel after Append discards the row; Cancel after Edit restores the values from before the
    // Edit.
    order.Cancel();
    EXPECT_EQ(Walk(), (std::vector<std::int64_t>{1}));
    order.Edit();
    order.FieldByName("Nome_Produto").SetAsString("B");
    order.Cancel();
    EXPECT_EQ(order.FieldByName("Nome_Produto").AsString(), "A");
}

TEST_F(MemTableTest, SettingAFieldOutsideAppendOrEditIsRefused) {
    AddLine(1, "A");
    // A posted row can be changed only after Edit or Append.
    EXPECT_THROW(order.FieldByName("Item").SetAsInteger(2), DbError);
    EXPECT_EQ(order.FieldByName("Item").AsInteger(), 1);
}

TEST_F(MemTableTest, PositionByPlaceThenDeleteKeepsTheOrderOfTheRest) {
    for (int item : {1, 2, 3, 4}) AddLine(item, "X");
    // Places run from 1 to RecordCount.
    order.SetRecNo(2);
    EXPECT_EQ(order.FieldByName("Item").AsInteger(), 2);
    order.Delete();
    EXPECT_EQ(order.FieldByName("Item").AsInteger(), 3);  // the next row becomes current
    EXPECT_EQ(order.RecNo(), 2);
    EXPECT_EQ(Walk(), (std::vector<std::int64_t>{1, 3, 4}));

    order.SetRecNo(3);
    order.Delete();  // the last: the new last is current and the walk is over
    EXPECT_TRUE(order.Eof());
    EXPECT_EQ(order.FieldByName("Item").AsInteger(), 3);
    EXPECT_EQ(Walk(), (std::vector<std::int64_t>{1, 3}));

    // After the deletions two rows remain, so place 3 is past the end and place 0 is never valid.
    EXPECT_THROW(order.SetRecNo(3), DbError);
    EXPECT_THROW(order.SetRecNo(0), DbError);
    order.SetRecNo(1);
    order.Delete();
    order.Delete();
    EXPECT_TRUE(order.IsEmpty());
    EXPECT_THROW(order.Delete(), DbError);
}

TEST_F(MemTableTest, FilterLimitsWalkCountAndPlacesUntilCleared) {
    MemTable extras;
    extras.AddField("CODIGO_DETALHE", FieldType::Integer);
    extras.AddField("ITEM", FieldType::Integer);
    extras.CreateDataSet();
    // The rows are code/item 10/1, 11/2, 12/1 and 13/3, followed by 14 with a NULL item.
    for (auto [code, item] : {std::pair{10, 1}, {11, 2}, {12, 1}, {13, 3}}) {
        extras.Append();
        extras.FieldByName("CODIGO_DETALHE").SetAsInteger(code);
        extras.FieldByName("ITEM").SetAsInteger(item);
        extras.Post();
    }
    extras.Append();  // no ITEM: a NULL matches no filter
    extras.FieldByName("CODIGO_DETALHE").SetAsInteger(14);
    extras.Post();

    auto codes = [&] {
        std::vector<std::int64_t> seen;
        for (extras.First(); !extras.Eof(); extras.Next())
            seen.push_back(extras.FieldByName("CODIGO_DETALHE").AsInteger());
        return seen;
    };
    extras.SetFilter("item", 1);
    EXPECT_TRUE(extras.Filtered());
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{10, 12}));
    EXPECT_EQ(extras.RecordCount(), 2);
    // Places count only the rows the filter lets through: place 2 is code 12, not 11.
    extras.SetRecNo(2);
    EXPECT_EQ(extras.FieldByName("CODIGO_DETALHE").AsInteger(), 12);

    // No row has item 0, so the table reads as empty while filtered, although rows exist.
    extras.SetFilter("ITEM", 0);
    EXPECT_TRUE(extras.IsEmpty());
    extras.First();
    EXPECT_TRUE(extras.Eof());

    extras.ClearFilter();
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{10, 11, 12, 13, 14}));
}

TEST_F(MemTableTest, FilterOnTextComparesExactly) {
    AddLine(1, "S");
    AddLine(2, "s");
    AddLine(3, "S  ");  // stored as "S"
    // The comparison is case-sensitive, so "s" is left out, while "S  " was stored as "S" and
    // matches.
    order.SetFilter("Nome_Produto", std::string("S"));
    EXPECT_EQ(Walk(), (std::vector<std::int64_t>{1, 3}));
}

TEST_F(MemTableTest, EmptyDataSetRemovesEveryRowAndKeepsTheFields) {
    for (int item : {1, 2}) AddLine(item, "X");
    order.EmptyDataSet();
    EXPECT_TRUE(order.IsEmpty());
    // An empty table reports place 0.
    EXPECT_EQ(order.RecNo(), 0);
    AddLine(1, "Y");
    EXPECT_EQ(Walk(), (std::vector<std::int64_t>{1}));
}

TEST_F(MemTableTest, StructureIsFixedOnceCreated) {
    EXPECT_THROW(order.AddField("Extra", FieldType::Integer), DbError);
    MemTable t;
    EXPECT_THROW(t.AddField("Nome", FieldType::String), DbError);  // a text field needs its width
    t.AddField("Nome", FieldType::String, 5);
    // A name that is already present in another case counts as a duplicate.
    EXPECT_THROW(t.AddField("NOME", FieldType::Integer), DbError);
    EXPECT_THROW(t.Append(), DbError);  // not created yet
}

TEST_F(MemTableTest, FieldsConvertWhatTheyAreGiven) {
    order.Append();
    Field& price = order.FieldByName("Valor_Unitario");
    Field& qty = order.FieldByName("Qtdade_Produto");
    Field& item = order.FieldByName("Item");
    Field& name = order.FieldByName("Nome_Produto");

    // Currency is kept in ten-thousandths: 1234.56789 becomes 12345678.9 and rounds to 12345679.
    price.SetAsFloat(1234.56789);  // to the nearest ten-thousandth
    EXPECT_EQ(price.AsCurrency().raw(), 12345679);
    // -0.00004 is -0.4 ten-thousandths and rounds to 0.
    price.SetAsFloat(-0.00004);
    EXPECT_EQ(price.AsCurrency().raw(), 0);
    // The comma is the regional separator, so "1234,5" gives 12345000, and AsString drops the
    // trailing zeros.
    price.SetAsString("1234,5");
    EXPECT_EQ(price.AsCurrency().raw(), 12345000);
    EXPECT_EQ(price.AsString(), "1234,5");
    EXPECT_DOUBLE_EQ(price.AsFloat(), 1234.5);

    // Blanks around the number are accepted and are not kept.
    qty.SetAsString(" 0,5 ");
    EXPECT_DOUBLE_EQ(qty.AsFloat(), 0.5);
    EXPECT_EQ(qty.AsString(), "0,5");
    EXPECT_THROW(qty.SetAsString("0.5"), rtl::ConvertError);  // not the regional separator
    EXPECT_THROW(qty.SetAsString("abc"), rtl::ConvertError);

    item.SetAsString("  42");
    EXPECT_EQ(item.AsInteger(), 42);
    EXPECT_EQ(item.AsString(), "42");
    try {
        item.SetAsString("4x");
        FAIL() << "no error for a text that is no whole number";
    } catch (const rtl::ConvertError& e) {
        EXPECT_STREQ(e.what(), "'4x' is not a valid integer value");
    }

    // A String field keeps what it is given as text: 12 becomes "12", and raw 25000, which is 2.5,
    // becomes "2,5".
    name.SetAsInteger(12);
    EXPECT_EQ(name.AsString(), "12");
    name.SetAsCurrency(Currency::fromRaw(25000));
    EXPECT_EQ(name.AsString(), "2,5");
    name.SetAsString("7");
    EXPECT_EQ(name.AsInteger(), 7);
    // Clear leaves the field null.
    name.Clear();
    EXPECT_TRUE(name.IsNull());
    order.Post();
}

}  // namespace
}  // namespace quindel::db
