# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (`make package`, or `cpack -G DEB` in the build folder). Built from a release
# build: the programs are stripped while packing.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvento)
set(CPACK_PACKAGE_VERSION ${KALVENTO_VERSION})
set(CPACK_PACKAGE_VENDOR "Das Kalvento-Team")
set(CPACK_PACKAGE_CONTACT "Das Kalvento-Team <team@kalvento.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sets file dates to the dates the files record")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Das Kalvento-Team <team@kalvento.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The home page where the build was given a web site.
if(NOT KALVENTO_WEB_SITE STREQUAL "")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KALVENTO_WEB_SITE}")
endif()
# Libraries linked: found by dpkg-shlibdeps. The tools Kalvento runs or loads while working are
# not linked, so they are named here (MediaInfo is loaded at start-up).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libimage-exiftool-perl, poppler-utils, libmediainfo0v5")
# The dialogs' own buttons (Ja, Nein, Abbrechen) in German.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the extended description.
if(TARGET kalvento)
  set(package_programs "the desktop program kalvento, the command line kalvento-cli")
else()
  set(package_programs "the command line kalvento-cli")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kalvento sets the Created and Modified dates of files (and, if you like, of
folders) to the dates the files themselves record: the EXIF and XMP dates of
photos, the recording date of audio and video, the creation and last-saved
dates of PDF, Office and OpenDocument files, the sending date of e-mails, a
date in the file name, or a fixed date.
.
An analysis proposes the new dates next to the current ones without changing
anything; the correction writes the proposals that stay marked, can rename
files after their date and logs every change. The result list can be exported
as text, spreadsheet or PDF report.
.
The package holds ${package_programs}
kalvento-msgtext, the converter of Outlook .msg files, and kalvento-helper,
the photo metadata reader (exiv2) that runs beside them.")

include(CPack)
