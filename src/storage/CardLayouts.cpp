/*
 * Holds the field order and capacities of the three record layouts as constants, built on first
 * use and shared by reference afterwards. A record stores each field as one length byte followed
 * by its full capacity, so the order and the numbers here fix where every field lies in the
 * archive files. Resizing, moving or inserting an entry shifts the fields behind it, and archives
 * already written would then be read at the wrong offsets.
 */
#include "storage/CardLayouts.h"

namespace storage {

// Every field is named after the editor control that shows it.

const RecordLayout& dvdCardLayout()
{
    // The capacities add up to 3790 bytes, and 26 length bytes bring the record to 3816. No
    // capacity may pass 255, the most one length byte can express.
    static const RecordLayout layout {
        {"txtTitolo", 120},      {"txtRegista", 50},    {"txtNazione", 50},      {"txtAnno", 20},
        {"txtProtagonista", 50}, {"txtCast", 250},      {"txtGenere", 50},       {"txtDistribuzione", 50},
        {"txtLingua", 50},       {"txtOriginale", 120}, {"txtAltreLingue", 250}, {"txtCollana", 120},
        {"txtSottotitoli", 250}, {"txtPosizione", 120}, {"txtEtichetta", 50},    {"txtPremi", 120},
        {"txtDurata", 50},       {"txtPrezzo", 20},     {"txtGiudizio", 250},    {"txtNote", 250},
        {"lblFile01", 250},      {"lblFile02", 250},    {"lblFile03", 250},      {"lblDesc01", 250},
        {"lblDesc02", 250},      {"lblDesc03", 250},
    };
    return layout;
}

const RecordLayout& personCardLayout()
{
    static const RecordLayout layout {
        {"txtNome", 50},           {"txtSesso", 1},        {"txtDataNasc", 10},  {"txtCittadinanza", 50},
        {"txtLuogoNasc", 50},      {"txtIndirizzo", 250},  {"txtCodFisc", 250},  {"txtEstremi", 250},
        {"txtEmail", 250},         {"txtTel", 250},        {"txtCellulare", 50}, {"txtStudio", 100},
        {"txtLingue", 250},        {"txtPartitaIva", 250}, {"txtIban", 250},     {"txtAltezza", 50},
        {"txtPeso", 50},           {"txtOcchi", 50},       {"txtCapelli", 50},   {"txtVita", 250},
        {"txtFianchi", 250},       {"txtTaglia", 250},     {"txtScarpe", 250},   {"txtEsperienze", 250},
        {"txtDisponibilita", 250}, {"txtNote", 250},       {"lblFile01", 250},   {"lblFile02", 250},
        {"lblFile03", 250},        {"lblDesc01", 250},     {"lblDesc02", 250},   {"lblDesc03", 250},
    };
    return layout;
}

// 4 + 50 + 28 + 28 + 28 = 138 bytes of text plus 5 length bytes give the record of 143.
const RecordLayout& filmographyLayout()
{
    // The fourth field is the director in an actor's filmography (txtRegista) and
    // the leading actor in a director's (txtProtagonista): one field, see
    // filmographyPersonField.
    static const RecordLayout layout {
        {"txtAnno", 4}, {"txtTitolo", 50}, {"txtGenere", 28}, {"txtRegista", 28}, {"txtDurata", 28},
    };
    return layout;
}

} // namespace storage
