// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The key -> text table: every word the user sees, in German (the program's own) and English,
// and the program's config values.
//
// The entries are constant data; the map is built from them once (a function-local static, so the
// build is thread-safe) and never changed afterwards. Text() of a missing key returns a reference
// to one static empty string and never inserts, so any number of threads may read concurrently.
//
// Texts are complete fragments without placeholders: callers join them with " ", ": ", "\r\n" or
// "\r\n\r\n" and values. They hold no tab, CR or LF and no leading or trailing blank.
//
// Keys TXT00900 to TXT00999 belong to the command-line front end and stand in their own list.

#include "texts/text_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kalvento_build_options.h"
#include "kalvento_version.h"

namespace kalvento {
namespace {

struct Entry {
  std::string_view key;
  std::string_view value;
};

// ---------------------------------------------------------------------------------------------
// Config values. Folder sub-paths end with "/"; addresses are https.
// ---------------------------------------------------------------------------------------------
constexpr Entry kConfigValues[] = {
    // Window title, lock names, desktop-entry file name.
    {"Program_Name", "Kalvento"},
    // Second blank-separated field = version number shown and sent to the update server. Both
    // numbers come from the build (project(VERSION ...) in CMakeLists.txt).
    {"Version_Name", "Kalvento " KALVENTO_VERSION},
    // Compared as text with the update server's build (fixed width keeps that order numeric).
    {"Build_Nummer", KALVENTO_BUILD_NUMBER},
    {"Copyright_Text", "© 2026 Kalvento contributors"},
    // On Linux the registry sub-key is a small file in the data folder holding "InstallDir=".
    {"Registry_Subkey", "install.conf"},
    // Under $XDG_CONFIG_HOME (default ~/.config/).
    {"AppData_Subdir", "Kalvento/"},
    // Under $TMPDIR or /tmp.
    {"Temp_Subdir", "Kalvento/"},
    // Settings file in the data folder.
    {"Settings_File", "Kalvento.ini"},
    // Options file of the rename options.
    {"Ini_File", "KalventoOptions.ini"},
    // The helper tools: ExifTool is copied into the temp folder, the others run where they are.
    // A name without "/" is looked for next to the program first, then in PATH.
    {"Tool_ExifTool", "/usr/bin/exiftool"},
    {"Tool_PdfInfo", "/usr/bin/pdfinfo"},
    {"Tool_MsgText", "kalvento-msgtext"},
    {"Tool_Helper", "kalvento-helper"},
    {"Tool_MediaInfo", "libmediainfo.so.0"},
    // The addresses come from the build (CMake cache variables); empty where it was given none,
    // and then the commands that need them are off.
    // Update check: request = Version_Check + "?VERSION" + encoded query.
    {"Version_Check", KALVENTO_UPDATE_CHECK},
    // Key of the update query cipher.
    {"Program_Short", "KLVT"},
    {"Online_Update", KALVENTO_UPDATE_ARCHIVE},
    // Edition code sent with the update query: one decimal digit.
    {"Update_Edition", "1"},
    // The updater unpacked from the update archive into the temp folder and started at shutdown.
    {"Updater_File", "kalvento-update"},
    {"Online_Adresse", KALVENTO_WEB_SITE},
    {"Online_MoreTools", KALVENTO_MORE_TOOLS},
    // The contact line of the crash report: an e-mail or web address.
    {"Online_Contact", KALVENTO_CONTACT},
    // The desktop entry's id (reverse DNS), which the window names as its own.
    {"Application_Id", KALVENTO_APP_ID},
};

// ---------------------------------------------------------------------------------------------
// Texts (German).
// Conventions: date kinds are quoted as in the source names ('Erstellt',
// 'Geändert'); "…" marks a menu entry that opens a dialog or a step that is under way; "&" only
// in menu texts (mnemonic) and in TXT00061 (shown literally).
// ---------------------------------------------------------------------------------------------
constexpr Entry kTexts[] = {
    // --- Menus ---------------------------------------------------------------------
    {"MEN00001", "&Datei"},
    {"MEN00040", "Ergebnisliste &exportieren…"},
    {"MEN00002", "&Beenden"},
    {"MEN00003", "&Extras"},
    {"MEN00013", "&Desktop-Verknüpfung anlegen"},
    {"MEN00011", "Netzlaufwerk &verbinden…"},
    {"MEN00012", "Netzlaufwerk &trennen…"},
    {"MEN00141", "&Protokoll bei Korrektur schreiben"},
    {"MEN00142", "Protokoll&ordner öffnen"},
    {"MEN00143", "&Letztes Protokoll öffnen"},
    {"MEN00144", "Korrektur nach Protokoll &rückgängig machen…"},
    // Submenu of the language: automatic, German, English (each named in its own language).
    {"MEN00150", "&Sprache"},
    {"MEN00151", "&Automatisch (wie das System)"},
    {"MEN00152", "&Deutsch"},
    {"MEN00153", "&English"},
    {"MEN00006", "&Hilfe"},
    {"MEN00007", "&Hilfe öffnen"},
    {"MEN00008", "&Website öffnen"},
    {"MEN00009", "Weitere &Programme"},
    {"MEN00034", "Digitale &Signatur"},
    {"MEN00035", "Nach &Updates suchen"},
    {"MEN00010", "Ü&ber das Programm"},
    // Result-list pop-up menu.
    {"MEN00095", "Zeile &entfernen"},
    {"MEN00096", "&Ordner öffnen"},
    {"MEN00097", "&Datei öffnen"},
    {"MEN00098", "Ei&genschaften"},
    {"MEN00140", "Ergebnisliste e&xportieren…"},
    // Right-aligned, greyed label in the menu bar ("&" is doubled there and shows as itself).
    {"TXT00061", "Dateidatum aus Inhalt & Name"},

    // --- Folder tab -----------------------------------------------------------------
    {"GAD00001a", "Ordner"},
    {"GAD00001", "Ordnerauswahl"},
    {"GAD00017", "Ordner für die Analyse auswählen:"},
    {"GAD00168", "Aktualisieren"},
    {"GAD00169", "Ordnerbaum neu einlesen"},
    // Button caption and title of the path dialog; tool tip and prompt of the path dialog.
    {"GAD00093", "Pfad"},
    {"GAD00094", "Vollständigen Pfad eines Ordners eingeben, z. B. /home/anna/Bilder"},
    {"GAD00074", "Netzlaufwerk verbinden"},
    {"GAD00075", "Netzlaufwerk trennen"},
    {"GAD00014", "Unterordner einbeziehen"},
    {"GAD00015",
     "Auch die Dateien aller Unterordner analysieren, bis zur eingestellten Ordnertiefe"},
    {"GAD00076",
     "Ordnertiefe: bis zu welcher Ebene Unterordner durchsucht werden (all = ohne Grenze)."},
    {"GAD00033", "Ordnertiefe ab / gezählt, z. B. /home/anna/ = 3 (all = ohne Grenze)."},

    // --- Sources tab ----------------------------------------------------------------
    {"GAD00023", "Datumsquellen"},
    {"GAD00300", "Datum 'Erstellt' korrigieren"},
    {"GAD00301", "Datum 'Geändert' korrigieren"},
    {"GAD00350",
     "Reihenfolge per Ziehen ändern, Quellen per Häkchen wählen. Es gilt die erste Quelle, die "
     "ein Datum liefert."},
    {"GAD00351", "Reihenfolge und Auswahl der Quellen auf den Standard zurücksetzen"},
    // Followed by " ♦³".
    {"GAD00353", "Datum 'Erstellt' zeitlich verschieben"},
    {"GAD00354", "Datum 'Geändert' zeitlich verschieben"},
    {"GAD00365", "Ordnerdatum 'Erstellt' nach dem Inhalt setzen"},
    {"GAD00366", "Ordnerdatum 'Geändert' nach dem Inhalt setzen"},

    // --- Patterns tab ---------------------------------------------------------------
    // Caption: two blanks + text + " ♦¹²³  ".
    {"GAD00023a", "Optionen"},
    {"GAD00302", "Datum 'Erstellt'"},
    {"GAD00303", "Datum 'Geändert'"},
    // Preceded by "♦¹ ".
    {"GAD00355", "Muster für das Datum im Dateinamen:"},
    {"GAD00357", "z. B. YYYYMMDD"},
    {"GAD00358", "Großbuchstaben für das Datum, Kleinbuchstaben für die Uhrzeit"},
    {"GAD00360", "Platzhalter für das Datum einfügen"},
    {"GAD00361", "Platzhalter für die Uhrzeit einfügen"},
    {"GAD00362", "Beispielmuster übernehmen"},
    // Preceded by "♦² ".
    {"GAD00356", "Festes Datum und feste Uhrzeit:"},
    {"GAD00304", "Jetzt"},
    // Preceded by "♦³ ".
    {"GAD00308", "Verschiebung (Stunden, Minuten, Sekunden):"},

    // --- Controls below the tabs ----------------------------------------------------
    {"GAD00090", "Analysieren"},
    {"GAD00091", "Korrigieren"},
    {"GAD00089", "Abbrechen mit der Esc-Taste"},
    {"GAD00002a", "Erst analysieren, dann korrigieren:"},
    {"GAD00047", "Dateien"},
    // Label and title of the search messages.
    {"GAD00220", "Suche"},
    // Line counter: text + " " + line number + " / " + line count.
    {"GAD00221", "Zeile"},
    {"GAD00222", "Ab der ersten Zeile suchen"},
    {"GAD00223", "Ab der nächsten Zeile weitersuchen"},
    {"GAD00224", "Der Suchbegriff kommt in der Liste nicht vor."},
    {"GAD00225", "Der Suchbegriff kommt nach der gewählten Zeile nicht mehr vor."},

    // --- Result list: column titles -------------------------------------------------
    {"GAD00066", "Dateiname"},
    {"GAD00310", "Erstellt"},
    {"GAD00311", "Geändert"},
    {"GAD00312", "Erstellt (neu)"},
    {"GAD00313", "Geändert (neu)"},
    {"GAD00314", "Quelle für 'Erstellt'"},
    {"GAD00315", "Quelle für 'Geändert'"},

    // --- Result list: proposal cells (; must not start with a digit) -------------------
    {"GAD00320", "unverändert"},
    {"GAD00321", "kein Datum gefunden"},

    // --- Result list: info texts of the sources (, 3.1, 3.3-3.6) ----------------------
    {"GAD00322", "aktuelles Datum 'Erstellt'"},
    {"GAD00323", "aktuelles Datum 'Geändert'"},
    {"GAD00324", "feste Angabe von Datum und Zeit"},
    {"GAD00325", "Datum aus dem Dateinamen"},
    {"GAD00400", "Dokument 'Datum erstellt'"},
    {"GAD00401", "Dokument 'Datum geändert'"},
    {"GAD00402", "PNG 'Datum erstellt'"},
    {"GAD00403", "PNG 'Datum geändert'"},
    {"GAD00404", "EXIF 'Datum aufgenommen'"},
    {"GAD00405", "EXIF 'Datum geändert'"},
    {"GAD00406", "IPTC/XMP 'Datum erstellt'"},
    {"GAD00407", "XMP 'Datum geändert'"},
    {"GAD00408", "Audio/Video 'Datum aufgezeichnet'"},
    {"GAD00409", "HEIC/HEIF 'Datum aufgenommen'"},
    {"GAD00410", "JSON-Begleitdatei 'Aufnahmedatum'"},
    {"GAD00411", "Aufnahmedatum aus der JSON-Datei (Google Takeout)"},

    // --- Analysis run ---------------------------------------------------------------
    // The entered or current path is not an absolute local folder.
    {"TXT00045",
     "Der Pfad ist kein lokaler Ordner. Bitte geben Sie einen absoluten Pfad ein, der mit / "
     "beginnt. Netzwerkadressen wie smb://… und relative Pfade werden nicht unterstützt; ein "
     "eingehängtes Netzlaufwerk öffnen Sie über seinen Ordner im Dateisystem."},
    // Followed by " " and the raised depth.
    {"TXT00085",
     "Der gewählte Ordner liegt tiefer als die eingestellte Ordnertiefe. Die Ordnertiefe wurde "
     "erhöht auf"},
    // Line appended to the list of a stopped run.
    {"TXT00083", "Analyse abgebrochen – die Liste ist unvollständig."},
    // Status bar, after two blanks.
    {"GAD00333", "Zurzeit gilt die Sommerzeit."},
    {"GAD00334", "Zurzeit gilt die Normalzeit (keine Sommerzeit)."},

    // --- Stop request in runs and exports ------------------------------------------------------
    {"TXT00081", "Vorgang abbrechen"},
    {"TXT00082", "Soll der laufende Vorgang abgebrochen werden?"},

    // --- Correction run and its log -------------------------------------------------
    // Row texts after "<- " (written) and "!! " (not written).
    {"GAD00316", "Datum geschrieben"},
    {"GAD00317", "Datei ist schreibgeschützt, Datum konnte nicht geschrieben werden"},
    {"GAD00318", "Datum konnte nicht geschrieben werden"},
    {"GAD00341", "Korrektur abgeschlossen"},
    {"GAD00343", "Datum der Ordner wird gesetzt…"},
    {"TXT00088",
     "Soll die Korrektur abgebrochen werden? Die bis jetzt geschriebenen Datumsangaben bleiben "
     "erhalten, das Datum der Ordner wird nicht gesetzt."},
    // Log: folder line (followed by " " and the folder), stop line, column heading.
    {"GAD00252", "Ordner:"},
    {"TXT00400", "Die Korrektur wurde vom Benutzer abgebrochen."},
    {"TXT00401", "Erstellt (alt)"},
    {"TXT00402", "Erstellt (neu)"},
    {"TXT00403", "Geändert (alt)"},
    {"TXT00404", "Geändert (neu)"},
    {"TXT00405", "Datei"},
    // Row text: the file's folder is no longer the folder the analysis listed.
    {"TXT00410",
     "Ordner wurde seit der Analyse ersetzt (z. B. durch eine Verknüpfung), Datum nicht "
     "geschrieben"},
    // Row text, followed by " " and the date the file system holds now.
    {"TXT00411", "Datum vom Dateisystem nicht übernommen, gespeichert ist"},
    // Log line of a rename, followed by " ", the old path, " -> " and the new path.
    {"TXT00412", "Umbenannt:"},
    // Row text in the info field, followed by " " and the name that could not be given.
    {"TXT00413", "Umbenennen nicht möglich:"},
    // Message, followed by " " and the log's path.
    {"TXT00414", "Das Protokoll konnte nicht vollständig geschrieben werden:"},
    // Status text of the analysis, followed by " " and a folder (and "(+N)" for more).
    {"TXT00415", "Ordner konnte nicht gelesen werden:"},
    // Message, followed by " " and the log's path: nothing was changed.
    {"TXT00416", "Das Protokoll konnte nicht angelegt werden, es wurde nichts geändert:"},
    // Row text: a change taken back because the log could not take its line.
    {"TXT00417", "Zurückgenommen, weil das Protokoll nicht geschrieben werden konnte"},
    // Message, followed by " " and the log's path.
    {"TXT00418",
     "Das Protokoll konnte nicht weitergeschrieben werden; der Lauf wurde vor der nächsten "
     "Änderung beendet, jede Änderung steht im Protokoll:"},
    // Message, followed by " " and the RenameFormat value.
    {"TXT00419",
     "RenameFormat ergibt keinen Dateinamen (es darf kein \"/\" enthalten und nicht \".\" oder "
     "\"..\" ergeben), es wurde nichts geändert:"},
    // Where a file system offers no way to set the Created date (most Linux file systems keep a
    // birth time but cannot set it). Status text of the analysis and one line of the command
    // line: 437 (one file system) or 438 (several) + " (" + their types + ") " + 439 or 440.
    {"TXT00437", "Auf diesem Dateisystem"},
    {"TXT00438", "Auf diesen Dateisystemen"},
    // When 'Geändert' is corrected too, else 440.
    {"TXT00439",
     "kann das Datum 'Erstellt' nicht gesetzt werden; nur 'Geändert' wird geschrieben."},
    {"TXT00440", "kann das Datum 'Erstellt' nicht gesetzt werden."},
    // Row text after "-- ": a Created date this file system cannot take was left as it is.
    {"TXT00441", "auf diesem Dateisystem nicht änderbar"},
    // Message instead of a correction that could set nothing.
    {"TXT00442",
     "Das Datum 'Erstellt' kann auf diesem Dateisystem nicht gesetzt werden, und sonst ist "
     "nichts zu ändern. Die Korrektur wurde nicht gestartet."},
    // Undo of a correction from its log. Row texts: why a logged file was left as it is.
    {"TXT00420",
     "Datei nicht gefunden (unter dem Namen, den die Korrektur ihr gab), nichts geändert"},
    {"TXT00421", "Datei wurde seit der Korrektur geändert, nichts geändert"},
    // Followed by " " and the old name.
    {"TXT00422", "Der alte Name ist vergeben, nichts geändert:"},
    {"TXT00423",
     "Ordner wurde seit der Korrektur ersetzt (z. B. durch eine Verknüpfung), nichts geändert"},
    {"TXT00424", "Ordner konnte nicht geöffnet werden, nichts geändert"},
    // Row text of a trial run, followed by " ", the present name, " -> " and the old name.
    {"TXT00425", "Würde zurückbenannt:"},
    {"TXT00426",
     "Soll das Rückgängigmachen abgebrochen werden? Die bis jetzt zurückgesetzten Dateien bleiben "
     "so."},
    // Messages about the log, followed by ": " and its path.
    // Asked after the rows of an undo's trial run are shown.
    {"TXT00434",
     "Die Liste zeigt, was das Rückgängigmachen ändern würde. Sollen diese Dateien jetzt "
     "zurückgesetzt werden?"},
    // Status line after an undo's trial run and after the undo, each count after " ".
    {"TXT00443", "Vorschau, noch nichts geändert; zurückzusetzen:"},
    {"TXT00444", "übergangen:"},
    {"TXT00445", "Zurückgesetzt:"},
    {"TXT00446", "fehlgeschlagen:"},
    {"TXT00430", "Die Datei ist kein Korrekturprotokoll von Kalvento, es wurde nichts geändert"},
    // Followed by " " and the line number.
    {"TXT00431", "Das Protokoll ist beschädigt, es wurde nichts geändert; fehlerhafte Zeile"},
    {"TXT00432", "Das Protokoll konnte nicht gelesen werden, es wurde nichts geändert"},
    // Followed by " " and the line number.
    {"TXT00435",
     "Das Protokoll nennt eine Datei außerhalb seines Ordners, es wurde nichts geändert; Zeile"},
    {"TXT00433",
     "Das Protokoll endet vorzeitig (der Lauf wurde beendet, bevor er fertig war); nur die "
     "Dateien, die es nennt, werden zurückgesetzt"},

    // --- Exports (, 5.1-5.3) ----------------------------------------------------------
    {"TXT00120", "Ergebnisliste exportieren"},
    // File-type names; the dialog appends " (*.pdf)" and so on.
    {"TXT00130", "PDF-Bericht"},
    {"TXT00121", "Text, durch Tabulatoren getrennt"},
    {"TXT00122", "Text, durch Semikolons getrennt"},
    {"TXT00131", "XML-Tabelle für Tabellenkalkulationen"},
    // Replace question: title; text + blank line + file name.
    {"TXT00090", "Datei ersetzen"},
    {"TXT00091", "Eine Datei mit diesem Namen ist bereits vorhanden. Soll sie ersetzt werden?"},
    // Subject of the PDF report.
    {"GAD00002", "Ergebnisliste der Datumsanalyse"},

    // --- Messages of the window ------------------------------------------
    {"TXT00013", "Hinweis"},
    {"TXT00001", "Start nicht möglich"},
    {"TXT00002",
     "Die Größe des Bildschirms konnte nicht ermittelt werden. Das Programm wird beendet."},
    {"TXT00104", "Die Verknüpfung zum Programm wurde auf dem Desktop angelegt."},
    {"TXT00140", "Die neue Sprache gilt ab dem nächsten Start des Programms."},
    {"TXT00150", "Zu dieser Zeile gehört kein Ordner."},
    {"TXT00151", "Zu dieser Zeile gehört keine Datei."},
    {"TXT00152", "Der Ordner oder die Datei ist nicht mehr vorhanden."},
    {"TXT00153",
     "Diese Zeile kann nicht entfernt werden. Nur Zeilen mit Dateien lassen sich entfernen."},

    // --- Digital signature: 173 + " " + 174 + " " + 175 + blank line + 176 ----------
    {"TXT00172", "Digitale Signatur"},
    {"TXT00173",
     "Veröffentlichte Programmdateien von Kalvento tragen eine digitale Signatur des "
     "Herausgebers."},
    {"TXT00174", "Die Signatur belegt, woher eine Datei stammt."},
    {"TXT00175", "Wurde die Datei nachträglich verändert, ist die Signatur nicht mehr gültig."},
    {"TXT00176", "Als Nächstes werden die Eigenschaften der Programmdatei angezeigt."},
    // Name of the file-properties page with the signatures.
    {"Digital_Sinatures", "Digitale Signaturen"},

    // --- Update check ---------------------------------------------------------------
    // Offer: 020 + blank line + 021 + ": " + own version + CR LF + 022 + ": " + offered version
    // + blank line + 023.
    {"TXT00020", "Eine neuere Version des Programms ist verfügbar."},
    {"TXT00021", "Installierte Version"},
    {"TXT00022", "Verfügbare Version"},
    {"TXT00023",
     "Soll die neue Version jetzt heruntergeladen werden? Sie wird nach dem Beenden des Programms "
     "installiert."},
    {"TXT00024",
     "Das Update konnte nicht heruntergeladen oder entpackt werden. Bitte versuchen Sie es später "
     "noch einmal."},
    {"TXT00025", "Sie verwenden bereits die neueste Version."},
    {"TXT00026", "Die installierte Version ist neuer als die Version auf dem Update-Server."},
    {"TXT00027",
     "Der Update-Server ist nicht erreichbar. Bitte prüfen Sie die Internetverbindung und "
     "versuchen Sie es später noch einmal."},
    // A slow server: the answer or the archive did not come in time; the user stopped the wait.
    {"TXT00031",
     "Der Update-Server hat nicht innerhalb von 60 Sekunden geantwortet. Bitte versuchen Sie es "
     "später noch einmal."},
    {"TXT00032", "Die Suche nach Updates wurde abgebrochen."},
    {"TXT00033",
     "Das Update konnte nicht innerhalb von 10 Minuten heruntergeladen werden. Bitte versuchen Sie "
     "es später noch einmal."},
    // Label of the dialog while the answer is awaited (Cancel or Escape ends the wait).
    {"TXT00034", "Warte auf die Antwort des Update-Servers …"},

    // --- The desktop window on Linux (TXT00800 to TXT00829) -------------------------
    {"TXT00800",
     "Auf diesem System ist kein Dateimanager eingerichtet, der Netzwerkfreigaben (network:///) "
     "anzeigen kann. Freigaben werden über den Dateimanager oder /etc/fstab eingehängt und "
     "erscheinen danach als Ordner im Ordnerbaum."},
    {"TXT00801", "Die Datei oder Adresse konnte nicht geöffnet werden:"},
    {"TXT00802", "Eigenschaften"},
    {"TXT00803", "Name"},
    {"TXT00804", "Ordner"},
    {"TXT00805", "Größe"},
    {"TXT00806", "Erstellt"},
    {"TXT00807", "Geändert"},
    {"TXT00808", "Letzter Zugriff"},
    {"TXT00809", "Zugriffsrechte"},
    {"TXT00810", "Bytes"},
    {"TXT00811", "Die Verknüpfung konnte nicht angelegt werden:"},
    {"TXT00812", "Die Einstellungsdatei konnte nicht geschrieben werden:"},
    // Analysieren before any folder was chosen.
    {"TXT00813", "Bitte wählen Sie zuerst einen Ordner."},
    // Tool tip of a Help command whose address this build was not given.
    {"TXT00815", "In dieser Ausgabe des Programms ist keine Adresse dafür eingetragen."},
    // Tool tip of the update check in a build without update server.
    {"TXT00816",
     "Die Update-Prüfung ist in dieser Ausgabe aus: Aktualisierungen kommen über die "
     "Paketverwaltung des Systems."},
    // About box, followed by " " and the web site.
    {"TXT00817", "Web-Seite:"},
    // Help > Digitale Signatur: what the package manager says of the program's files. 818 + " " +
    // the package, then CR LF + 819, or CR LF + 820 + the files, one a line.
    {"TXT00818", "Kalvento ist aus diesem Paket installiert:"},
    {"TXT00819",
     "Alle Dateien des Pakets stimmen mit den Prüfsummen überein, mit denen es ausgeliefert "
     "wurde."},
    {"TXT00820",
     "Diese Dateien stimmen nicht mehr mit den Prüfsummen des Pakets überein (verändert oder "
     "beschädigt):"},
    {"TXT00821",
     "Dieses Programm wurde nicht aus einem Paket installiert. Seine Dateien lassen sich daher "
     "nicht gegen die Prüfsummen eines Pakets prüfen; es ist so vertrauenswürdig wie die Quelle, "
     "aus der Sie es haben."},
    {"TXT00822", "Die Paketverwaltung (dpkg) konnte nicht befragt werden."},
    // The Desktop button where the user has no desktop folder.
    {"TXT00814",
     "Es gibt keinen Desktop-Ordner (weder in den XDG-Benutzerordnern noch als ~/Desktop)."},

    // --- Crash report ---------------------------------------------------------------
    // 320 + blank line + 321 + blank line + 322 + CR LF + contact line + blank line (where the
    // build names a contact) + 323 + CR LF + error details; then the report + 324 in a Yes/No box
    // titled 325.
    // Shown at once by the reporter, or at the next start: worded for both moments.
    {"TXT00320", "Im Programm ist ein unerwarteter Fehler aufgetreten; es musste beendet werden."},
    {"TXT00321",
     "Geänderte Einstellungen wurden nicht gespeichert. Bereits geschriebene Datumsangaben "
     "bleiben erhalten."},
    {"TXT00322", "Bitte helfen Sie, den Fehler zu beheben, und senden Sie diesen Bericht an:"},
    {"TXT00323", "Angaben zum Fehler:"},
    {"TXT00324", "Soll der Bericht in die Zwischenablage kopiert werden?"},
    {"TXT00325", "Unerwarteter Fehler"},

    // --- Language-bound values --------------------------------------------------------
    // Under the copyright in the about box and after --version, as GNU programs print it.
    {"License_Text",
     "Lizenz GPLv3+: GNU GPL Version 3 oder (nach Ihrer Wahl) jede spätere Version "
     "<https://www.gnu.org/licenses/gpl.html>.\r\n"
     "Dies ist freie Software: Sie dürfen sie ändern und weitergeben.\r\n"
     "Es gibt KEINE GARANTIE, soweit das Gesetz es zulässt."},
    // Help file, relative to the program folder.
    {"Offline_Hilfe", "docs/Kalvento-Hilfe.html"},

    // --- Names of the date sources in the source lists (GAD00500 to GAD00519) -------------
    {"GAD00500", "Metadaten 'Datum erstellt' aus Dokumenten"},
    {"GAD00501", "Metadaten 'Datum geändert' aus Dokumenten"},
    {"GAD00502", "Metadaten 'Datum aufgenommen' aus Bildern EXIF"},
    {"GAD00503", "Metadaten 'Datum geändert' aus Bildern EXIF"},
    {"GAD00504", "Metadaten 'Datum erstellt' aus Bildern IPTC/XMP"},
    {"GAD00505", "Metadaten 'Datum geändert' aus Bildern XMP"},
    {"GAD00506", "Metadaten 'Datum aufgezeichnet' aus Audio/Video"},
    {"GAD00507", "Datumsangaben aus dem Dateinamen extrahieren ♦¹"},
    {"GAD00508", "Aktuelles Dateidatum 'Erstellt' übernehmen"},
    {"GAD00509", "Aktuelles Dateidatum 'Geändert' übernehmen"},
    {"GAD00510", "Feste Angaben von Datum und Zeit ♦²"},

    // --- Snippet menus below the pattern fields: the pattern, blanks, its meaning ----------
    // The pattern (up to the first two blanks) is what the entry inserts; it stays as it is.
    {"GAD00520", "YYYY                Jahr (4 Stellen)"},
    {"GAD00521", "YY                     Jahr (2 Stellen)"},
    {"GAD00522", "MM                  Monat (1 und 2 Stellen)"},
    {"GAD00523", "DD                    Tag (1 und 2 Stellen)"},
    {"GAD00524", "YYYYMMDD   Datumsangabe ohne Separatoren zwischen den Zahlen (8 Stellen)"},
    {"GAD00525", "YYMMDD        Datumsangabe ohne Separatoren zwischen den Zahlen (6 Stellen)"},
    {"GAD00526",
     "MMM              Monatsname wie DEC, Dec, dec, December, DECEMBER (3 bis 9 Stellen)"},
    {"GAD00530", "hh               Stunden (2 Stellen)"},
    {"GAD00531", "mm            Minuten (2 Stellen)"},
    {"GAD00532", "ss                Sekunden (2 Stellen)"},
    {"GAD00533", "hhmmss    Zeitangabe ohne Separatoren zwischen den Zahlen (6 Stellen)"},
    {"GAD00534", "hhmm       Zeitangabe ohne Separatoren zwischen den Zahlen (4 Stellen)"},

    // --- Folder tab, added on Linux -------------------------------------------------------
    // Caption of the button that chooses the desktop folder.
    {"GAD00540", "Desktop"},
};

// ---------------------------------------------------------------------------------------------
// Compile-time checks of the keys: well-formed, unique across both arrays, reserved range empty.
// ---------------------------------------------------------------------------------------------
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Prefix GAD, MEN or TXT + five digits + optionally one of a, b, c, d.
constexpr bool IsTextKey(std::string_view key) {
  if (key.size() != 8 && key.size() != 9) return false;
  const std::string_view prefix = key.substr(0, 3);
  if (prefix != "GAD" && prefix != "MEN" && prefix != "TXT") return false;
  for (std::size_t i = 3; i < 8; ++i) {
    if (!IsDigit(key[i])) return false;
  }
  return key.size() == 8 || (key[8] >= 'a' && key[8] <= 'd');
}

// TXT00900 to TXT00999 (with or without suffix) belong to the command-line front end.
constexpr bool IsReservedForCli(std::string_view key) {
  return IsTextKey(key) && key.substr(0, 6) == "TXT009";
}

constexpr bool IsDescriptiveKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!ok) return false;
  }
  return key.find('_') != std::string_view::npos;
}

template <std::size_t N>
constexpr bool AllKeys(const Entry (&entries)[N], bool (*pred)(std::string_view)) {
  for (const Entry& e : entries) {
    if (!pred(e.key)) return false;
  }
  return true;
}

template <std::size_t N>
constexpr bool NoReservedKey(const Entry (&entries)[N]) {
  for (const Entry& e : entries) {
    if (IsReservedForCli(e.key)) return false;
  }
  return true;
}

constexpr bool TextOrDescriptiveKey(std::string_view key) {
  return IsTextKey(key) || IsDescriptiveKey(key);
}

// ---------------------------------------------------------------------------------------------
// The command-line front end (TXT00900 to TXT00999). The help text is the one text with line
// breaks; the others are one line each.
// ---------------------------------------------------------------------------------------------
constexpr Entry kCliTexts[] = {
    {"TXT00900",
     "Aufruf: kalvento-cli BEFEHL [ORDNER] [OPTIONEN]\r\n"
     "\r\n"
     "Befehle:\r\n"
     "  analyse [ORDNER]   Analyse des Ordners (Vorgabe: aktueller Ordner); gibt die\r\n"
     "                     Ergebnisliste aus, eine Zeile je Eintrag, Felder durch Tabulator "
     "getrennt\r\n"
     "  correct [ORDNER]   Analyse wie 'analyse', dann Korrektur aller markierten Dateien; gibt "
     "die\r\n"
     "                     geänderte Ergebnisliste aus\r\n"
     "  undo PROTOKOLL     macht eine Korrektur nach ihrem Protokoll rückgängig: alte Daten und "
     "alte\r\n"
     "                     Namen zurück, nur für Dateien, die noch so sind, wie die Korrektur "
     "sie\r\n"
     "                     hinterließ; schreibt selbst ein Protokoll (das wieder rückgängig "
     "gemacht\r\n"
     "                     werden kann)\r\n"
     "  settings           zeigt die wirksamen Einstellungen, wie die Einstellungsdatei sie "
     "enthält\r\n"
     "  help               zeigt diese Hilfe\r\n"
     "  --version          zeigt die Version\r\n"
     "\r\n"
     "Optionen:\r\n"
     "  --settings DATEI             andere Einstellungsdatei verwenden\r\n"
     "  --save                       Einstellungen (mit den Änderungen) in der Einstellungsdatei "
     "speichern\r\n"
     "  --depth N                    Ordnertiefe begrenzen (0 = alle, 1 bis 20)\r\n"
     "  --no-recursive               nur den gewählten Ordner analysieren, ohne Unterordner\r\n"
     "  --created \"QUELLE,QUELLE\"    Quellen für 'Erstellt' in dieser Reihenfolge; die übrigen "
     "abgeschaltet\r\n"
     "  --modified \"QUELLE,QUELLE\"   ebenso für 'Geändert'\r\n"
     "  --no-created, --no-modified  das Datum 'Erstellt' bzw. 'Geändert' nicht korrigieren\r\n"
     "  --pattern-created MUSTER     Muster für Datumsangaben im Dateinamen ('Erstellt'), z. B. "
     "\"YYYYMMDD_hhmmss\"\r\n"
     "  --pattern-modified MUSTER    ebenso für 'Geändert'\r\n"
     "  --shift-created ±H:MM:SS     Zeitverschiebung für 'Erstellt', z. B. +1:00:00\r\n"
     "  --shift-modified ±H:MM:SS    ebenso für 'Geändert'\r\n"
     "  --fixed-created \"TT.MM.JJJJ,hh:mm:ss\"   festes Datum für 'Erstellt'\r\n"
     "  --fixed-modified \"TT.MM.JJJJ,hh:mm:ss\"  ebenso für 'Geändert'\r\n"
     "  --log                        correct: ein Protokoll schreiben (wie CreateLog)\r\n"
     "  --only MUSTER                correct: nur Dateien korrigieren, deren Name passt (z. B. "
     "\"*.jpg\");\r\n"
     "                               mehrfach angebbar\r\n"
     "  --dry-run                    undo: nichts ändern, nur zeigen, was geschähe\r\n"
     "  --export DATEI               analyse, correct: die Ergebnisliste danach in die Datei "
     "exportieren\r\n"
     "  --type pdf|txt|csv|xls       Exporttyp: PDF-Bericht, Text mit Tabulator, Text mit "
     "\";\",\r\n"
     "                               Tabelle (Vorgabe: der gespeicherte); fehlt die Endung, wird "
     "sie angehängt\r\n"
     "  --yes                        eine vorhandene Exportdatei ohne Rückfrage ersetzen (ohne "
     "Terminal\r\n"
     "                               wird sie sonst nie ersetzt)\r\n"
     "  --lang auto|de|en            Sprache der Texte (Vorgabe: die Einstellung Language, sonst "
     "das Locale)\r\n"
     "  --no-progress                keine Fortschrittszeile im Terminal\r\n"
     "\r\n"
     "Quellen: \"DOCS created\", \"DOCS modified\", \"EXIF taken\", \"EXIF changed\", \"IPTC "
     "created\",\r\n"
     "\"XMP modified\", \"AV recorded\", FILENAME, SAMEDATE, CROSSDATE, FIXEDDATE,\r\n"
     "\"JSON taken\"\r\n"
     "\r\n"
     "Escape oder Strg+C hält einen Lauf nach Rückfrage an.\r\n"
     "Rückgabewert: 0 fertig, 1 vom Benutzer abgebrochen, 2 fehlerhafte Angaben, Ordner oder\r\n"
     "Protokoll (undo),\r\n"
     "3 (correct) mindestens ein Datum konnte nicht geschrieben oder eine Datei nicht umbenannt "
     "werden\r\n"
     "  ('Erstellt' auf einem Dateisystem, das es nicht setzen kann, zählt nicht dazu),\r\n"
     "  (undo) mindestens eine Datei konnte nicht (vollständig) zurückgesetzt werden oder das "
     "Protokoll\r\n"
     "  endet vorzeitig,\r\n"
     "4 (correct, undo) das Protokoll konnte nicht angelegt (dann wurde nichts geändert) oder "
     "nicht\r\n"
     "  vollständig geschrieben werden (der Lauf endete vor der nächsten Änderung)."},
    {"TXT00901", "Unbekannter Befehl"},
    {"TXT00902", "Diese Option verlangt einen Wert"},
    {"TXT00903", "Unbekannte Option"},
    {"TXT00904", "Unerwartete Angabe"},
    {"TXT00905", "Unbekannte Quelle"},
    {"TXT00906", "Diese Quelle ist doppelt angegeben"},
    {"TXT00907", "Die Ordnertiefe muss eine Zahl von 0 (alle) bis 20 sein"},
    {"TXT00908", "Die Zeitverschiebung muss die Form +H:MM:SS oder -H:MM:SS haben"},
    {"TXT00909", "Das feste Datum muss die Form TT.MM.JJJJ,hh:mm:ss haben und gültig sein"},
    {"TXT00910",
     "Die Quelle FIXEDDATE ist für 'Erstellt' eingeschaltet, aber es ist kein festes Datum "
     "angegeben (--fixed-created)"},
    {"TXT00911",
     "Die Quelle FIXEDDATE ist für 'Geändert' eingeschaltet, aber es ist kein festes Datum "
     "angegeben (--fixed-modified)"},
    {"TXT00912", "Der Ordner wurde nicht gefunden oder ist nicht lesbar"},
    // Why a start folder cannot be used; followed by ": " and the path.
    {"TXT00915", "Der Ordner wurde nicht gefunden (oder die Verknüpfung zeigt auf nichts)"},
    {"TXT00916",
     "Der Pfad ist kein Ordner (sondern zum Beispiel eine Datei oder eine Verknüpfung auf eine "
     "Datei)"},
    {"TXT00917",
     "Der Ordner ist nicht lesbar: Er oder ein Ordner auf dem Weg dorthin darf nicht geöffnet "
     "werden"},
    {"TXT00918",
     "Der Pfad führt über symbolische Verknüpfungen im Kreis und erreicht keinen Ordner"},
    {"TXT00919",
     "Der Pfad enthält einen Tabulator oder Zeilenumbruch; einen solchen Ordner kann die "
     "Ergebnisliste nicht aufnehmen"},
    {"TXT00913", "Die Einstellungsdatei konnte nicht geschrieben werden"},
    {"TXT00914", "Hilfe: kalvento-cli --help"},
    {"TXT00920", "Protokoll"},
    {"TXT00921", "Geschriebene Daten"},
    {"TXT00922", "Nicht geschrieben"},
    {"TXT00923", "Umbenannt"},
    {"TXT00924", "Nicht umbenannt"},
    // Created dates the file system cannot take: counted apart from failures.
    {"TXT00926", "Nicht änderbar"},
    {"TXT00925",
     "Das feste Datum braucht Tag, Monat und Jahr; ein Datum aus Nullen (00.00.0000) ist kein "
     "Datum"},
    {"TXT00960", "undo verlangt den Pfad eines Korrekturprotokolls"},
    {"TXT00961", "Zurückgesetzt"},
    {"TXT00962", "Übergangen"},
    {"TXT00963", "Nicht vollständig zurückgesetzt"},
    {"TXT00964", "Probelauf: nichts wurde geändert, kein Protokoll geschrieben"},
    {"TXT00965", "--dry-run gilt nur für undo"},
    {"TXT00966", "Der Ordner ist leer angegeben; bitte einen Ordner nennen"},
    {"TXT00940", "Unbekannter Exporttyp (pdf, txt, csv oder xls)"},
    {"TXT00941", "--type und --yes gelten nur zusammen mit --export"},
    {"TXT00942", "--export gilt nur für analyse und correct"},
    {"TXT00943", "Export geschrieben"},
    {"TXT00944", "Export abgebrochen, die Datei enthält die Zeilen bis dahin"},
    {"TXT00945", "Die vorhandene Datei wurde nicht ersetzt"},
    {"TXT00946", "Die Datei ist vorhanden; ohne Terminal wird sie nur mit --yes ersetzt"},
    {"TXT00947", "Die Exportdatei konnte nicht geschrieben werden"},
    {"TXT00948", "Das Exportziel ist ein Ordner; bitte einen Dateinamen angeben"},
    {"TXT00949", "Das Exportziel ist keine gewöhnliche Datei"},
    {"TXT00980", "Unbekannte Sprache (auto, de oder en)"},
    // The answers of a Yes/No question on the terminal, the default in capitals.
    {"TXT00981", "[j/N]"},
    {"TXT00982", "[J/n]"},
    // The progress line: "Dateien" after the count, the rate's unit, the label of the time left.
    {"TXT00985", "Dateien"},
    {"TXT00986", "Dateien/s"},
    {"TXT00987", "Rest"},
};

// ---------------------------------------------------------------------------------------------
// Texts (English): the same keys as the German texts, each with the same joins (a text that is
// followed by ": " or " " and a value ends as its German one does), the same "&" and the same
// markers. Date kinds are quoted as in the source names ('Created', 'Modified').
// ---------------------------------------------------------------------------------------------
constexpr Entry kTextsEnglish[] = {
    // --- Menus ---------------------------------------------------------------------
    {"MEN00001", "&File"},
    {"MEN00040", "&Export result list…"},
    {"MEN00002", "&Quit"},
    {"MEN00003", "&Extras"},
    {"MEN00013", "Create desktop &shortcut"},
    {"MEN00011", "&Connect network drive…"},
    {"MEN00012", "&Disconnect network drive…"},
    {"MEN00141", "&Write a log when correcting"},
    {"MEN00142", "Open log &folder"},
    {"MEN00143", "Open last l&og"},
    {"MEN00144", "&Undo a correction from its log…"},
    {"MEN00150", "&Language"},
    {"MEN00151", "&Automatic (as the system)"},
    {"MEN00152", "&Deutsch"},
    {"MEN00153", "&English"},
    {"MEN00006", "&Help"},
    {"MEN00007", "Open &help"},
    {"MEN00008", "Open &website"},
    {"MEN00009", "More &programs"},
    {"MEN00034", "Digital &signature"},
    {"MEN00035", "Check for &updates"},
    {"MEN00010", "&About the program"},
    {"MEN00095", "&Remove line"},
    {"MEN00096", "Open &folder"},
    {"MEN00097", "Open f&ile"},
    {"MEN00098", "&Properties"},
    {"MEN00140", "E&xport result list…"},
    {"TXT00061", "File dates from content & name"},

    // --- Folder tab -----------------------------------------------------------------
    {"GAD00001a", "Folder"},
    {"GAD00001", "Folder selection"},
    {"GAD00017", "Choose the folder to analyse:"},
    {"GAD00168", "Refresh"},
    {"GAD00169", "Read the folder tree again"},
    {"GAD00093", "Path"},
    {"GAD00094", "Enter the full path of a folder, e.g. /home/anna/Pictures"},
    {"GAD00074", "Connect network drive"},
    {"GAD00075", "Disconnect network drive"},
    {"GAD00014", "Include subfolders"},
    {"GAD00015", "Also analyse the files of all subfolders, down to the folder depth set"},
    {"GAD00076", "Folder depth: down to which level subfolders are searched (all = no limit)."},
    {"GAD00033", "Folder depth counted from /, e.g. /home/anna/ = 3 (all = no limit)."},

    // --- Sources tab ----------------------------------------------------------------
    {"GAD00023", "Date sources"},
    {"GAD00300", "Correct the 'Created' date"},
    {"GAD00301", "Correct the 'Modified' date"},
    {"GAD00350",
     "Drag to change the order, tick to choose the sources. The first source that yields a date "
     "is taken."},
    {"GAD00351", "Reset the order and choice of sources to the default"},
    {"GAD00353", "Shift the 'Created' date in time"},
    {"GAD00354", "Shift the 'Modified' date in time"},
    {"GAD00365", "Set folders' 'Created' date from contents"},
    {"GAD00366", "Set folders' 'Modified' date from contents"},

    // --- Patterns tab ---------------------------------------------------------------
    {"GAD00023a", "Options"},
    {"GAD00302", "'Created' date"},
    {"GAD00303", "'Modified' date"},
    {"GAD00355", "Pattern for the date in the file name:"},
    {"GAD00357", "e.g. YYYYMMDD"},
    {"GAD00358", "Capitals for the date, small letters for the time"},
    {"GAD00360", "Insert a placeholder for the date"},
    {"GAD00361", "Insert a placeholder for the time"},
    {"GAD00362", "Use an example pattern"},
    {"GAD00356", "Fixed date and time:"},
    {"GAD00304", "Now"},
    {"GAD00308", "Shift (hours, minutes, seconds):"},

    // --- Controls below the tabs ----------------------------------------------------
    {"GAD00090", "Analyse"},
    {"GAD00091", "Correct"},
    {"GAD00089", "Press Esc to stop"},
    {"GAD00002a", "Analyse first, then correct:"},
    {"GAD00047", "files"},
    {"GAD00220", "Search"},
    {"GAD00221", "Line"},
    {"GAD00222", "Search from the first line"},
    {"GAD00223", "Search on from the next line"},
    {"GAD00224", "The search text does not occur in the list."},
    {"GAD00225", "The search text does not occur after the selected line."},

    // --- Result list: column titles -------------------------------------------------
    {"GAD00066", "File name"},
    {"GAD00310", "Created"},
    {"GAD00311", "Modified"},
    {"GAD00312", "Created (new)"},
    {"GAD00313", "Modified (new)"},
    {"GAD00314", "Source for 'Created'"},
    {"GAD00315", "Source for 'Modified'"},

    // --- Result list: proposal cells ------------------------------------------------
    {"GAD00320", "unchanged"},
    {"GAD00321", "no date found"},

    // --- Result list: info texts of the sources -------------------------------------
    {"GAD00322", "current 'Created' date"},
    {"GAD00323", "current 'Modified' date"},
    {"GAD00324", "fixed date and time"},
    {"GAD00325", "date from the file name"},
    {"GAD00400", "document 'Date created'"},
    {"GAD00401", "document 'Date modified'"},
    {"GAD00402", "PNG 'Date created'"},
    {"GAD00403", "PNG 'Date modified'"},
    {"GAD00404", "EXIF 'Date taken'"},
    {"GAD00405", "EXIF 'Date modified'"},
    {"GAD00406", "IPTC/XMP 'Date created'"},
    {"GAD00407", "XMP 'Date modified'"},
    {"GAD00408", "audio/video 'Date recorded'"},
    {"GAD00409", "HEIC/HEIF 'Date taken'"},

    // --- Analysis run ---------------------------------------------------------------
    {"TXT00045",
     "The path is not a local folder. Please enter an absolute path that starts with /. Network "
     "addresses such as smb://… and relative paths are not supported; open a mounted network "
     "drive through its folder in the file system."},
    {"TXT00085",
     "The chosen folder lies deeper than the folder depth set. The folder depth was raised to"},
    {"TXT00083", "Analysis stopped – the list is incomplete."},
    {"GAD00333", "Daylight saving time is in effect."},
    {"GAD00334", "Standard time is in effect (no daylight saving time)."},

    // --- Stop request in runs and exports --------------------------------------------
    {"TXT00081", "Stop"},
    {"TXT00082", "Do you want to stop the current operation?"},

    // --- Correction run and its log -------------------------------------------------
    {"GAD00316", "Date written"},
    {"GAD00317", "File is read-only, the date could not be written"},
    {"GAD00318", "Date could not be written"},
    {"GAD00341", "Correction finished"},
    {"GAD00343", "Setting the folders' dates…"},
    {"TXT00088",
     "Do you want to stop the correction? The dates written so far stay, the folders' dates are "
     "not set."},
    {"GAD00252", "Folder:"},
    {"TXT00400", "The correction was stopped by the user."},
    {"TXT00401", "Created (old)"},
    {"TXT00402", "Created (new)"},
    {"TXT00403", "Modified (old)"},
    {"TXT00404", "Modified (new)"},
    {"TXT00405", "File"},
    {"TXT00410", "Folder was replaced since the analysis (e.g. by a link), date not written"},
    {"TXT00411", "Date not taken by the file system, it holds"},
    {"TXT00412", "Renamed:"},
    {"TXT00413", "Cannot rename to:"},
    {"TXT00414", "The log could not be written completely:"},
    {"TXT00415", "Folder could not be read:"},
    {"TXT00420", "File not found (under the name the correction gave it), nothing changed"},
    {"TXT00421", "File was changed since the correction, nothing changed"},
    {"TXT00422", "The old name is taken, nothing changed:"},
    {"TXT00423", "Folder was replaced since the correction (e.g. by a link), nothing changed"},
    {"TXT00424", "Folder could not be opened, nothing changed"},
    {"TXT00425", "Would be renamed back:"},
    {"TXT00426", "Do you want to stop the undo? The files reset so far stay as they are."},
    {"TXT00434",
     "The list shows what the undo would change. Do you want to reset these files now?"},
    {"TXT00430", "The file is not a Kalvento correction log, nothing was changed"},
    {"TXT00431", "The log is damaged, nothing was changed; faulty line"},
    {"TXT00432", "The log could not be read, nothing was changed"},
    {"TXT00433",
     "The log ends early (the run ended before it was done); only the files it names are reset"},

    // --- Exports --------------------------------------------------------------------
    {"TXT00120", "Export result list"},
    {"TXT00130", "PDF report"},
    {"TXT00121", "Text, separated by tabs"},
    {"TXT00122", "Text, separated by semicolons"},
    {"TXT00131", "XML table for spreadsheets"},
    {"TXT00090", "Replace file"},
    {"TXT00091", "A file with this name already exists. Do you want to replace it?"},
    {"GAD00002", "Result list of the date analysis"},

    // --- Messages of the window -----------------------------------------------------
    {"TXT00013", "Note"},
    {"TXT00001", "Cannot start"},
    {"TXT00002", "The size of the screen could not be found. The program ends."},
    {"TXT00104", "The shortcut to the program was created on the desktop."},
    {"TXT00140", "The new language applies from the next start of the program."},
    {"TXT00150", "This line has no folder."},
    {"TXT00151", "This line has no file."},
    {"TXT00152", "The folder or file no longer exists."},
    {"TXT00153", "This line cannot be removed. Only lines with files can be removed."},

    // --- Digital signature ----------------------------------------------------------
    {"TXT00172", "Digital signature"},
    {"TXT00173", "Published program files of Kalvento carry a digital signature of the publisher."},
    {"TXT00174", "The signature shows where a file comes from."},
    {"TXT00175", "If the file was changed afterwards, the signature is no longer valid."},
    {"TXT00176", "Next, the properties of the program file are shown."},
    {"Digital_Sinatures", "Digital Signatures"},

    // --- Update check ---------------------------------------------------------------
    {"TXT00020", "A newer version of the program is available."},
    {"TXT00021", "Installed version"},
    {"TXT00022", "Available version"},
    {"TXT00023",
     "Do you want to download the new version now? It is installed when the program ends."},
    {"TXT00024", "The update could not be downloaded or unpacked. Please try again later."},
    {"TXT00025", "You are already using the latest version."},
    {"TXT00026", "The installed version is newer than the version on the update server."},
    {"TXT00027",
     "The update server cannot be reached. Please check the internet connection and try again "
     "later."},

    // --- The desktop window on Linux ------------------------------------------------
    {"TXT00800",
     "No file manager that can show network shares (network:///) is set up on this system. "
     "Shares are mounted through the file manager or /etc/fstab and then appear as folders in "
     "the folder tree."},
    {"TXT00801", "The file or address could not be opened:"},
    {"TXT00802", "Properties"},
    {"TXT00803", "Name"},
    {"TXT00804", "Folder"},
    {"TXT00805", "Size"},
    {"TXT00806", "Created"},
    {"TXT00807", "Modified"},
    {"TXT00808", "Last access"},
    {"TXT00809", "Permissions"},
    {"TXT00810", "bytes"},
    {"TXT00811", "The shortcut could not be created:"},
    {"TXT00812", "The settings file could not be written:"},

    // --- Crash report ---------------------------------------------------------------
    {"TXT00320", "An unexpected error occurred in the program; it had to be closed."},
    {"TXT00321", "Changed settings were not saved. Dates already written stay as they are."},
    {"TXT00322", "Please help to fix the error and send this report to:"},
    {"TXT00323", "Details of the error:"},
    {"TXT00324", "Do you want to copy the report to the clipboard?"},
    {"TXT00325", "Unexpected error"},

    // --- Language-bound values --------------------------------------------------------
    {"License_Text",
     "License GPLv3+: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl.html>.\r\n"
     "This is free software: you are free to change and redistribute it.\r\n"
     "There is NO WARRANTY, to the extent permitted by law."},
    {"Offline_Hilfe", "docs/Kalvento-Help.html"},

    // --- Names of the date sources --------------------------------------------------
    {"GAD00500", "Metadata 'Date created' from documents"},
    {"GAD00501", "Metadata 'Date modified' from documents"},
    {"GAD00502", "Metadata 'Date taken' from images EXIF"},
    {"GAD00503", "Metadata 'Date modified' from images EXIF"},
    {"GAD00504", "Metadata 'Date created' from images IPTC/XMP"},
    {"GAD00505", "Metadata 'Date modified' from images XMP"},
    {"GAD00506", "Metadata 'Date recorded' from audio/video"},
    {"GAD00507", "Extract the date from the file name ♦¹"},
    {"GAD00508", "Take the current 'Created' file date"},
    {"GAD00509", "Take the current 'Modified' file date"},
    {"GAD00510", "Fixed date and time ♦²"},

    // --- Snippet menus --------------------------------------------------------------
    {"GAD00520", "YYYY                year (4 digits)"},
    {"GAD00521", "YY                     year (2 digits)"},
    {"GAD00522", "MM                  month (1 or 2 digits)"},
    {"GAD00523", "DD                    day (1 or 2 digits)"},
    {"GAD00524", "YYYYMMDD   date without separators between the numbers (8 digits)"},
    {"GAD00525", "YYMMDD        date without separators between the numbers (6 digits)"},
    {"GAD00526",
     "MMM              month name such as DEC, Dec, dec, December, DECEMBER (3 to 9 letters)"},
    {"GAD00530", "hh               hours (2 digits)"},
    {"GAD00531", "mm            minutes (2 digits)"},
    {"GAD00532", "ss                seconds (2 digits)"},
    {"GAD00533", "hhmmss    time without separators between the numbers (6 digits)"},
    {"GAD00534", "hhmm       time without separators between the numbers (4 digits)"},

    // --- Folder tab, added on Linux -------------------------------------------------------
    {"GAD00540", "Desktop"},
    // Texts that joined with the Takeout sidecars, the log's safety, Created dates on Linux, the
    // undo's summary, the update check's deadlines and the window's first minutes.
    {"GAD00410", "JSON sidecar 'Taken'"},
    {"GAD00411", "Date taken from the JSON sidecar (Google Takeout)"},
    {"TXT00416", "The log could not be created, nothing was changed:"},
    {"TXT00417", "Taken back because the log could not be written"},
    {"TXT00418",
     "The log could not be written any further; the run was stopped before the next change, every "
     "change is in the log:"},
    {"TXT00419",
     "RenameFormat gives no file name (it may not contain \"/\" nor give \".\" or \"..\"), "
     "nothing was changed:"},
    {"TXT00437", "On this file system"},
    {"TXT00438", "On these file systems"},
    {"TXT00439", "the date 'Created' cannot be set; only 'Modified' is written."},
    {"TXT00440", "the date 'Created' cannot be set."},
    {"TXT00441", "cannot be changed on this file system"},
    {"TXT00442",
     "The date 'Created' cannot be set on this file system, and there is nothing else to change. "
     "The correction was not started."},
    {"TXT00443", "Preview, nothing changed yet; to reset:"},
    {"TXT00444", "passed over:"},
    {"TXT00445", "Reset:"},
    {"TXT00446", "failed:"},
    {"TXT00435", "The log names a file outside its folder, nothing was changed; line"},
    {"TXT00031", "The update server did not answer within 60 seconds. Please try again later."},
    {"TXT00032", "The search for updates was cancelled."},
    {"TXT00033", "The update could not be downloaded within 10 minutes. Please try again later."},
    {"TXT00034", "Waiting for the update server's answer …"},
    {"TXT00813", "Please choose a folder first."},
    {"TXT00815", "This edition of the program has no address for it."},
    {"TXT00816",
     "The update check is off in this edition: updates come through the system's package "
     "manager."},
    {"TXT00817", "Web site:"},
    {"TXT00818", "Kalvento is installed from this package:"},
    {"TXT00819", "All files of the package match the checksums it was shipped with."},
    {"TXT00820", "These files no longer match the package's checksums (changed or damaged):"},
    {"TXT00821",
     "This program was not installed from a package. Its files therefore cannot be checked "
     "against a package's checksums; it is as trustworthy as the source you got it from."},
    {"TXT00822", "The package manager (dpkg) could not be asked."},
    {"TXT00814",
     "There is no desktop folder (neither among the XDG user folders nor as ~/Desktop)."},
};

constexpr Entry kCliTextsEnglish[] = {
    {"TXT00900",
     "Usage: kalvento-cli COMMAND [FOLDER] [OPTIONS]\r\n"
     "\r\n"
     "Commands:\r\n"
     "  analyse [FOLDER]   analyse the folder (default: the working folder); prints the\r\n"
     "                     result list, one line per entry, fields separated by tabs\r\n"
     "  correct [FOLDER]   analyse as 'analyse', then correct all marked files; prints the\r\n"
     "                     changed result list\r\n"
     "  undo LOG           undo a correction from its log: old dates and old names back, only\r\n"
     "                     for files that are still as the correction left them; writes a log\r\n"
     "                     of its own (which can be undone in turn)\r\n"
     "  settings           show the settings in effect, as the settings file holds them\r\n"
     "  help               show this help\r\n"
     "  --version          show the version\r\n"
     "\r\n"
     "Options:\r\n"
     "  --settings FILE              use another settings file\r\n"
     "  --save                       save the settings (with the changes) in the settings file\r\n"
     "  --depth N                    limit the folder depth (0 = all, 1 to 20)\r\n"
     "  --no-recursive               analyse only the chosen folder, without subfolders\r\n"
     "  --created \"SOURCE,SOURCE\"    sources for 'Created' in this order; the others switched "
     "off\r\n"
     "  --modified \"SOURCE,SOURCE\"   the same for 'Modified'\r\n"
     "  --no-created, --no-modified  do not correct the 'Created' or 'Modified' date\r\n"
     "  --pattern-created PATTERN    pattern of dates in the file name ('Created'), e.g. "
     "\"YYYYMMDD_hhmmss\"\r\n"
     "  --pattern-modified PATTERN   the same for 'Modified'\r\n"
     "  --shift-created ±H:MM:SS     time shift for 'Created', e.g. +1:00:00\r\n"
     "  --shift-modified ±H:MM:SS    the same for 'Modified'\r\n"
     "  --fixed-created \"DD.MM.YYYY,hh:mm:ss\"   fixed date for 'Created'\r\n"
     "  --fixed-modified \"DD.MM.YYYY,hh:mm:ss\"  the same for 'Modified'\r\n"
     "  --log                        correct: write a log (as CreateLog)\r\n"
     "  --only PATTERN               correct: correct only files whose name matches (e.g. "
     "\"*.jpg\");\r\n"
     "                               may be given more than once\r\n"
     "  --dry-run                    undo: change nothing, only show what would happen\r\n"
     "  --export FILE                analyse, correct: export the result list to the file "
     "afterwards\r\n"
     "  --type pdf|txt|csv|xls       export type: PDF report, text with tabs, text with \";\",\r\n"
     "                               spreadsheet (default: the saved one); a missing extension "
     "is added\r\n"
     "  --yes                        replace an existing export file without asking (without a "
     "terminal\r\n"
     "                               it is otherwise never replaced)\r\n"
     "  --lang auto|de|en            language of the texts (default: the Language setting, else "
     "the locale)\r\n"
     "  --no-progress                no progress line on the terminal\r\n"
     "\r\n"
     "Sources: \"DOCS created\", \"DOCS modified\", \"EXIF taken\", \"EXIF changed\", \"IPTC "
     "created\",\r\n"
     "\"XMP modified\", \"AV recorded\", FILENAME, SAMEDATE, CROSSDATE, FIXEDDATE\r\n"
     "\r\n"
     "Escape or Ctrl+C stops a run after a question.\r\n"
     "Exit status: 0 done, 1 stopped by the user, 2 faulty arguments, folder or\r\n"
     "log (undo),\r\n"
     "3 (correct) at least one date could not be written or one file not renamed\r\n"
     "  ('Created' on a file system that cannot set it does not count),\r\n"
     "  (undo) at least one file could not be reset (completely) or the log\r\n"
     "  ends early,\r\n"
     "4 (correct, undo) the log could not be created (then nothing was changed) or not\r\n"
     "  written completely (the run ended before the next change)."},
    {"TXT00901", "Unknown command"},
    {"TXT00902", "This option needs a value"},
    {"TXT00903", "Unknown option"},
    {"TXT00904", "Unexpected argument"},
    {"TXT00905", "Unknown source"},
    {"TXT00906", "This source is given twice"},
    {"TXT00907", "The folder depth must be a number from 0 (all) to 20"},
    {"TXT00908", "The time shift must have the form +H:MM:SS or -H:MM:SS"},
    {"TXT00909", "The fixed date must have the form DD.MM.YYYY,hh:mm:ss and be valid"},
    {"TXT00910",
     "The source FIXEDDATE is switched on for 'Created', but no fixed date is given "
     "(--fixed-created)"},
    {"TXT00911",
     "The source FIXEDDATE is switched on for 'Modified', but no fixed date is given "
     "(--fixed-modified)"},
    {"TXT00912", "The folder was not found or cannot be read"},
    {"TXT00915", "The folder was not found (or the link points to nothing)"},
    {"TXT00916", "The path is not a folder (but, for example, a file or a link to a file)"},
    {"TXT00917", "The folder cannot be read: it or a folder on the way to it may not be opened"},
    {"TXT00918", "The path runs in a circle over symbolic links and reaches no folder"},
    {"TXT00919", "The path holds a tab or line break; the result list cannot take such a folder"},
    {"TXT00913", "The settings file could not be written"},
    {"TXT00914", "Help: kalvento-cli --help"},
    {"TXT00920", "Log"},
    {"TXT00921", "Dates written"},
    {"TXT00922", "Not written"},
    {"TXT00923", "Renamed"},
    {"TXT00924", "Not renamed"},
    {"TXT00925",
     "The fixed date needs a day, month and year; a date of zeros (00.00.0000) is no date"},
    {"TXT00960", "undo needs the path of a correction log"},
    {"TXT00961", "Reset"},
    {"TXT00962", "Passed over"},
    {"TXT00963", "Not completely reset"},
    {"TXT00964", "Trial run: nothing was changed, no log written"},
    {"TXT00965", "--dry-run applies to undo only"},
    {"TXT00940", "Unknown export type (pdf, txt, csv or xls)"},
    {"TXT00941", "--type and --yes apply only together with --export"},
    {"TXT00942", "--export applies to analyse and correct only"},
    {"TXT00943", "Export written"},
    {"TXT00944", "Export stopped, the file holds the lines up to then"},
    {"TXT00945", "The existing file was not replaced"},
    {"TXT00946", "The file exists; without a terminal it is replaced only with --yes"},
    {"TXT00947", "The export file could not be written"},
    {"TXT00948", "The export target is a folder; please give a file name"},
    {"TXT00980", "Unknown language (auto, de or en)"},
    // The answers of a Yes/No question on the terminal, the default in capitals.
    {"TXT00981", "[y/N]"},
    {"TXT00982", "[Y/n]"},
    // The progress line: "files" after the count, the rate's unit, the label of the time left.
    {"TXT00985", "files"},
    {"TXT00986", "files/s"},
    {"TXT00987", "ETA"},
    {"TXT00926", "Cannot be changed"},
    {"TXT00966", "The folder given is empty; please name a folder"},
    {"TXT00949", "The export target is not a regular file"},
};

// Whether a list of texts holds no key twice and none of the config values. Sorted, not compared
// pair by pair: the compilers' step limits for constant evaluation stay far away.
template <std::size_t N>
constexpr bool KeysUnique(const Entry (&texts)[N]) {
  constexpr std::size_t kConfigCount = std::size(kConfigValues);
  std::array<std::string_view, N + kConfigCount> keys{};
  for (std::size_t i = 0; i < N; ++i) keys[i] = texts[i].key;
  for (std::size_t i = 0; i < kConfigCount; ++i) keys[N + i] = kConfigValues[i].key;
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

constexpr bool IsConfigKey(std::string_view key) { return IsDescriptiveKey(key); }

static_assert(AllKeys(kConfigValues, IsConfigKey), "config keys are descriptive words joined by _");
static_assert(AllKeys(kTexts, TextOrDescriptiveKey), "text key of an unknown shape");
static_assert(AllKeys(kTextsEnglish, TextOrDescriptiveKey), "text key of an unknown shape");
static_assert(NoReservedKey(kTexts), "TXT00900-TXT00999 are reserved for the command line");
static_assert(NoReservedKey(kTextsEnglish), "TXT00900-TXT00999 are reserved for the command line");
static_assert(KeysUnique(kTexts), "a key is filled twice");
static_assert(KeysUnique(kTextsEnglish), "a key is filled twice");

template <std::size_t N>
constexpr bool OnlyCliKeys(const Entry (&entries)[N]) {
  for (const Entry& e : entries) {
    if (!IsReservedForCli(e.key)) return false;
  }
  return true;
}
static_assert(OnlyCliKeys(kCliTexts), "command-line texts stay in TXT00900-TXT00999");
static_assert(OnlyCliKeys(kCliTextsEnglish), "command-line texts stay in TXT00900-TXT00999");
static_assert(KeysUnique(kCliTexts), "a key is filled twice");
static_assert(KeysUnique(kCliTextsEnglish), "a key is filled twice");

// ---------------------------------------------------------------------------------------------
// The maps, one per language; the config values stand in both.
// ---------------------------------------------------------------------------------------------
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept {
    return std::hash<std::string_view>{}(key);
  }
};

using Table = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

struct LanguageTexts {
  std::span<const Entry> texts;
  std::span<const Entry> cli_texts;
};

LanguageTexts TextsOf(Language language) {
  if (language == Language::kEnglish) return {kTextsEnglish, kCliTextsEnglish};
  return {kTexts, kCliTexts};
}

Table BuildTable(Language language) {
  const LanguageTexts texts = TextsOf(language);
  Table table;
  table.reserve(std::size(kConfigValues) + texts.texts.size() + texts.cli_texts.size());
  for (const Entry& e : kConfigValues) table.emplace(e.key, e.value);
  for (const Entry& e : texts.texts) table.emplace(e.key, e.value);
  for (const Entry& e : texts.cli_texts) table.emplace(e.key, e.value);
  return table;
}

// Built on first use (thread-safe initialisation of a local static); read-only afterwards.
const Table& TheTable(Language language) {
  static const Table german = BuildTable(Language::kGerman);
  static const Table english = BuildTable(Language::kEnglish);
  return language == Language::kEnglish ? english : german;
}

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

std::atomic<Language> chosen_language{Language::kGerman};

}  // namespace

std::vector<std::string_view> DuplicateTextKeys() {
  std::vector<std::string_view> duplicates;
  for (Language language : {Language::kGerman, Language::kEnglish}) {
    std::unordered_map<std::string_view, int> seen;
    auto count = [&](std::span<const Entry> entries) {
      for (const Entry& e : entries) {
        if (++seen[e.key] == 2) duplicates.push_back(e.key);
      }
    };
    const LanguageTexts texts = TextsOf(language);
    count(kConfigValues);
    count(texts.texts);
    count(texts.cli_texts);
  }
  return duplicates;
}

void SetTextLanguage(Language language) { chosen_language.store(language); }

Language TextLanguage() { return chosen_language.load(); }

const std::string& Text(std::string_view key, Language language) {
  const Table& table = TheTable(language);
  const auto it = table.find(key);
  if (it == table.end()) return EmptyText();
  return it->second;
}

const std::string& Text(std::string_view key) { return Text(key, TextLanguage()); }

std::vector<std::string_view> TextKeys(Language language) {
  const LanguageTexts texts = TextsOf(language);
  std::vector<std::string_view> keys;
  keys.reserve(texts.texts.size() + texts.cli_texts.size());
  for (const Entry& e : texts.texts) keys.push_back(e.key);
  for (const Entry& e : texts.cli_texts) keys.push_back(e.key);
  return keys;
}

}  // namespace kalvento
