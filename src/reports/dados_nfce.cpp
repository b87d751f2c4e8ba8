/*
 * Defines and fills the in-memory table that the bill preview reads its table code from.
 * CriarDadosNFCE must run first to declare the fields and create the dataset. PreencherDadosNFCE
 * then replaces any rows with a single row that sets only CODIGO_MESA, so every other field stays
 * null.
 */
#include "reports/dados_nfce.h"

namespace quindel::reports {

void CriarDadosNFCE(db::MemTable& CDSDadosNFCE) {
    using db::FieldType;
    CDSDadosNFCE.AddField("CHAVEACESSO", FieldType::String, 80);
    CDSDadosNFCE.AddField("PROTOCOLONFCE", FieldType::String, 40);
    CDSDadosNFCE.AddField("QRCODE", FieldType::Blob);
    CDSDadosNFCE.AddField("NUMNFCE", FieldType::String, 10);
    CDSDadosNFCE.AddField("VALORTRIBUTO", FieldType::Currency);
    CDSDadosNFCE.AddField("SERIENFCE", FieldType::String, 5);
    CDSDadosNFCE.AddField("MENSAGEM1", FieldType::String, 400);
    CDSDadosNFCE.AddField("MENSAGEM2", FieldType::String, 400);
    CDSDadosNFCE.AddField("URLCONSULTA", FieldType::String, 800);
    CDSDadosNFCE.AddField("TRIBUTONACIONAL", FieldType::Currency);
    CDSDadosNFCE.AddField("TRIBUTOINTERNACIONAL", FieldType::Currency);
    CDSDadosNFCE.AddField("TRIBUTOESTADUAL", FieldType::Currency);
    CDSDadosNFCE.AddField("TRIBUTOMUNICIPAL", FieldType::Currency);
    CDSDadosNFCE.AddField("CODIGO_MESA", FieldType::String, 10);
    CDSDadosNFCE.AddField("LINHA1_SENHA", FieldType::String, 20);
    CDSDadosNFCE.AddField("LINHA2_SENHA", FieldType::String, 20);
    CDSDadosNFCE.CreateDataSet();
}

void PreencherDadosNFCE(db::MemTable& CDSDadosNFCE, const std::string& codigoMesa) {
    // Clears earlier rows, so that after each fill the table holds only the new row.
    if (CDSDadosNFCE.Active()) CDSDadosNFCE.EmptyDataSet();
    CDSDadosNFCE.Append();
    CDSDadosNFCE.FieldByName("CODIGO_MESA").SetAsString(codigoMesa);
    CDSDadosNFCE.Post();
}

}  // namespace quindel::reports
