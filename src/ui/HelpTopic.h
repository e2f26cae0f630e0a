#pragma once
// The topics of the help window: each help button opens one of them.
namespace ui {

enum class HelpTopic {
    Overview, // the start hub
    Dvd, // collection creation, collection list, DVD editor
    Actors, // actor editor
    Directors, // director editor
    ExportDvd, // the three export windows
    ExportActors,
    ExportDirectors,
    Backup, // the hub's backup and restore of the whole catalogue
    Loans, // the DVD editor's loan window and the list of open loans
    Import, // the windows that make a collection from a spreadsheet
    Collection, // the window of a whole collection: table, groups, covers
    Statistics, // the statistics of a collection
};

} // namespace ui
