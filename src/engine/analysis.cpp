// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/analysis.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_set>

#include "engine/start_folder.h"
#include "platform/clock.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/folder_walk.h"
#include "platform/named_lock.h"
#include "platform/natural_order.h"
#include "platform/paths.h"
#include "sources/filename_date.h"
#include "sources/takeout_sidecar.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento {
namespace {

// Runs the Analyse command: it checks the start folder, gathers the folder tree breadth-first
// within the depth limit, sorts it in natural order, then walks each folder's files and proposes a
// Created and a Modified date per file. AnalysisRunner keeps four per-folder vectors aligned by
// index (list_.folders, listings_, read_, ids_), so the per-folder pass reuses the scan's listing
// and the identities reach the correction run through list.folder_ids. Readers fill per-source
// candidates for both targets at once, and each target then takes the first enabled source in its
// order with a positive date. Rows go out as header, spacer, then for each folder a folder row,
// its file rows and a spacer.
constexpr size_t kFolderListStep = 100000;
// Index 0 is Created and index 1 Modified; CreatedAsked reads targets_[0] and CreatedNote reads
// targets_[1] as the Modified target.
constexpr int kTargetCount = 2;
constexpr std::array<Target, kTargetCount> kTargets = {Target::kCreated, Target::kModified};

// Indexed by the target's own source index; a date of 0 means the source gave nothing, and info
// points at the text returned by Text for the key that was offered.
struct Candidates {
  std::array<DateValue, kSourceCount> date{};
  std::array<const std::string*, kSourceCount> info{};
};

// What one target does in this run, taken from the settings when the run starts.
struct TargetRun {
  Target target = Target::kCreated;
  bool correct = false;
  SourceList order;
  std::array<bool, kSourceCount> enabled{};
  int64_t shift = 0;
  // A source index depends on the target, so the same source may sit at different indexes in the
  // two runs.
  int same_index = -1;  // source index of the own current date when it takes part, else -1
  int cross_index = -1;
  int fixed_index = -1;
  int name_index = -1;
  int json_index = -1;  // the photo-export sidecar, looked up only when its turn comes in the list
  DateValue fixed_date = 0;
  // Built only when the file-name source is enabled for a corrected target; reset at the end of
  // Run.
  std::unique_ptr<FileNameMatcher> matcher;
  Candidates candidates;
};

struct FileItem {
  std::string name;
  FileDates dates;
};

class AnalysisRunner {
 public:
  // Holds references only: the request, list and view must outlive the runner.
  AnalysisRunner(AnalysisRequest& request, ResultList& list, RunView& view)
      : request_(request), list_(list), view_(view) {}

  // Returns true when the user stopped the run.
  bool Run();
  // Set from ScanFolders' result, so a stop in the later per-folder pass leaves it false.
  bool StoppedDuringScan() const { return stopped_in_scan_; }
  // What the run shows, kept here: the view is never asked for it.
  RunDisplay& Display() { return display_; }

 private:
  void TakeRunState();
  bool ScanFolders();
  void StartFolderList();
  void RaiseDepthLimitToStart();
  bool CollectSubfolders();
  void SortFolders();
  // Opens folder `index` from the run's root (never through a link) and lists it with times;
  // a folder that cannot be read is noted once.
  std::optional<std::vector<platform::FolderEntry>> ReadFolder(size_t index);
  bool AnalyseOneFolder(size_t index);
  void AnalyseFile(const std::string& folder, const FileItem& file);
  SourceFamilies FamiliesAsked() const;
  void DispatchReader(const std::string& path, std::string_view name);
  void AnnounceExifToolFiles(const std::string& folder, const std::vector<FileItem>& files);
  void Offer(Source source, DateValue date, std::string_view info_key);
  void OfferSidecarDate(const std::string& folder, const std::string& name);
  void ChooseAndFill(TargetRun& run, const std::string& folder, const FileItem& file,
                     std::array<std::string, kColumnCount>& cells);
  bool EveryEleventhFolderStop();
  bool AskStop();
  void AddLine(std::string text, uint8_t mark);
  // Whether Created dates (of files or folders) are to be corrected in this run.
  bool CreatedAsked() const { return targets_[0].correct || request_.settings.created.folder_date; }
  // Whether the Created dates of folder `index` cannot be set; notes its file system once.
  bool CreatedFixedIn(size_t index);
  std::string CreatedNote() const;

  AnalysisRequest& request_;
  ResultList& list_;
  RunView& view_;
  RunDisplay display_;
  // Field names below apply to both targets; the need_ flags are shared, so a family enabled by
  // either corrected target makes the file be read.
  std::array<TargetRun, kTargetCount> targets_;
  bool need_documents_ = false;
  bool need_images_ = false;
  bool need_audio_video_ = false;
  bool need_sidecars_ = false;
  // The names of the folder's files, while its files are analysed, for finding sidecars.
  std::unordered_set<std::string_view> folder_names_;
  bool sidecar_asked_ = false;  // for the file being analysed
  // What the scan read of each folder (files with their times), by folder-list index, so that
  // the per-folder pass does not read the folder a second time. Empty: not read yet.
  std::vector<std::optional<std::vector<platform::FolderEntry>>> listings_;
  // Beside each folder: whether it was read already, and what it was when opened.
  std::vector<uint8_t> read_;
  // Default identity for a folder never opened; copied into list_.folder_ids for the correction
  // run.
  std::vector<platform::FolderIdentity> ids_;
  platform::FolderWalker walker_;
  platform::CreatedSupportCache created_support_;
  bool created_fixed_ = false;  // in the folder being analysed
  // Devices found unable to take a Created date, each once, so CreatedNote can tell one from
  // several.
  std::vector<uint64_t> fixed_devices_;
  std::vector<std::string> fixed_types_;  // their types, each once
  // Counts calls of EveryEleventhFolderStop; reset to 0 on each eleventh call.
  int folder_tick_ = 0;
  bool stopped_in_scan_ = false;
};

// Column numbers are 1-based, the key table 0-based.
std::string ColumnTitle(int number) { return Text(kColumnTitleKeys[number - 1]); }

// Column i+1 takes key and title index i, so column numbers run 1..kColumnCount in table order.
void BuildColumnMap(ResultList& list) {
  list.columns.clear();
  for (int i = 0; i < kColumnCount; ++i) {
    list.columns.push_back({std::string(kColumnKeys[i]), i + 1, ColumnTitle(i + 1)});
  }
}

// Each title lands at its column's number, so the header follows numbering, not the order of
// list.columns.
std::string HeaderLine(const ResultList& list) {
  std::array<std::string, kColumnCount> titles;
  for (const Column& column : list.columns) titles[column.number - 1] = column.title;
  return JoinRow(titles);
}

// enabled is indexed by each entry's source index, while order keeps the user's sequence; both
// ShiftSeconds and FixedDate come from the same settings.
void TakeTargetSettings(TargetRun& run, Target target, const TargetSettings& settings) {
  run.target = target;
  run.correct = settings.correct;
  run.order = settings.sources;
  run.shift = settings.ShiftSeconds();
  for (const SourceEntry& entry : settings.sources) run.enabled[entry.index] = entry.enabled;
  run.fixed_date = settings.FixedDate();
}

}  // namespace

// Checked on both folders and files: a folder with such a name is left out with its whole subtree.
bool IsListableName(std::string_view name) {
  return name.find_first_of("\t\r\n") == std::string_view::npos;
}

// For a target that is not corrected the special indexes stay -1 and no family flag is raised, so
// its candidates are filled only by readers other targets need.
void AnalysisRunner::TakeRunState() {
  for (int t = 0; t < kTargetCount; ++t) {
    TargetRun& run = targets_[t];
    const Target target = kTargets[t];
    TakeTargetSettings(run, target, request_.settings.Of(target));
    if (!run.correct) continue;
    const auto& order = SourceOrder(target);
    for (const SourceEntry& entry : run.order) {
      if (!entry.enabled) continue;
      const Source source = order[entry.index];
      const SourceFamily family = FamilyOf(source);
      if (family == SourceFamily::kDocuments) need_documents_ = true;
      if (family == SourceFamily::kImages) need_images_ = true;
      if (family == SourceFamily::kAudioVideo) need_audio_video_ = true;
      if (source == Source::kFileName) run.name_index = entry.index;
      if (source == Source::kSameDate) run.same_index = entry.index;
      if (source == Source::kCrossDate) run.cross_index = entry.index;
      if (source == Source::kFixedDate) run.fixed_index = entry.index;
      if (source == Source::kJsonTaken) run.json_index = entry.index, need_sidecars_ = true;
    }
    if (run.name_index >= 0)
      run.matcher = BuildFileNameMatcher(request_.settings.Of(target).pattern);
  }
}

// Default answer is no.
bool AnalysisRunner::AskStop() { return view_.AskYesNo(Text("TXT00081"), Text("TXT00082"), false); }

// Calls 1 to 10 return false; call 11 resets the counter and asks only when the view reports a
// stop request, so the check costs little per folder.
bool AnalysisRunner::EveryEleventhFolderStop() {
  if (++folder_tick_ <= 10) return false;
  folder_tick_ = 0;
  return view_.StopRequested() && AskStop();
}

void AnalysisRunner::AddLine(std::string text, uint8_t mark) {
  list_.lines.push_back({std::move(text), mark});
}

// Marks the folder read first; its identity is stored only when opened, and the Created support of
// its file system is probed only when Created dates are asked for, so CreatedFixedIn later finds
// it cached.
std::optional<std::vector<platform::FolderEntry>> AnalysisRunner::ReadFolder(size_t index) {
  read_[index] = 1;
  const std::string& folder = list_.folders[index];
  int fd = -1;
  std::optional<std::vector<platform::FolderEntry>> entries;
  if (walker_.Open(folder, fd) == platform::FolderOpen::kOpened) {
    ids_[index] = walker_.IdentityOf(folder).value_or(platform::FolderIdentity{});
    if (CreatedAsked()) created_support_.Of(fd);
    entries = platform::ListFolderAt(fd, true);
  }
  if (!entries) list_.unreadable_folders.push_back(folder);
  return entries;
}

// The folder list with only the start folder in it.
void AnalysisRunner::StartFolderList() {
  // The four aligned vectors each start with one entry for the start folder; its listing stays
  // empty until read.
  std::vector<std::string>& folders = list_.folders;
  folders.clear();
  folders.reserve(kFolderListStep);
  folders.push_back(request_.folder);
  listings_.clear();
  listings_.reserve(kFolderListStep);
  listings_.emplace_back();
  read_.assign(1, 0);
  ids_.assign(1, platform::FolderIdentity{});
  list_.unreadable_folders.clear();
  // Every later Open goes relative to this root.
  walker_.SetRoot(request_.folder);
}

// A depth limit above the start folder is raised to it, and the user is told.
void AnalysisRunner::RaiseDepthLimitToStart() {
  // A limit of 0 means no limit. Example: start folder at depth 5 with limit 3 raises the limit to
  // 5, written back into the request's settings.
  int& depth_limit = request_.settings.depth_limit;
  const int base = platform::FolderDepth(request_.folder);
  if (depth_limit != 0 && base > depth_limit) {
    depth_limit = base;
    display_.raised_depth_limit = base;
    view_.Show(display_);
    view_.ShowMessage(Text("TXT00013"), Text("TXT00085") + " " + std::to_string(base),
                      MessageKind::kInformation);
  }
}

// Lists each folder in turn and appends its subfolders, within the depth limit; true when the
// user stopped the run.
bool AnalysisRunner::CollectSubfolders() {
  // Indexes, not iterators, because folders grows while it is walked; folders at or beyond the
  // limit, or all but the start folder when not recursive, are read later by AnalyseOneFolder.
  std::vector<std::string>& folders = list_.folders;
  const int depth_limit = request_.settings.depth_limit;
  const bool recursive = request_.settings.recursive;
  for (size_t i = 0; i < folders.size(); ++i) {
    if (recursive && (depth_limit == 0 || platform::FolderDepth(folders[i]) < depth_limit)) {
      listings_[i] = ReadFolder(i);
      if (listings_[i]) {
        // A copy: push_back below may reallocate folders and leave a reference to folders[i]
        // dangling.
        const std::string parent = folders[i];
        for (const platform::FolderEntry& entry : *listings_[i]) {
          if (!entry.is_folder || !IsListableName(entry.name)) continue;
          // Grows the list and the listings in steps of kFolderListStep instead of doubling.
          if (folders.size() == folders.capacity()) {
            folders.reserve(folders.size() + kFolderListStep);
            listings_.reserve(folders.size() + kFolderListStep);
          }
          // Each folder path ends with "/", so a file's path is folder plus name.
          folders.push_back(parent + entry.name + "/");
          listings_.emplace_back();
          read_.push_back(0);
          ids_.emplace_back();
        }
      }
    }
    // Checked after every folder, read or not; a stop here sets the file count shown to "0".
    if (EveryEleventhFolderStop()) {
      SetBusy(display_, false);
      display_.file_count = "0";
      view_.Show(display_);
      return true;
    }
  }
  return false;
}

// Sorts the folders and their listings together.
void AnalysisRunner::SortFolders() {
  // Sorts an index permutation and then moves each vector in that order, so the four stay aligned.
  std::vector<std::string>& folders = list_.folders;
  std::vector<size_t> order(folders.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return platform::NaturalLess(folders[a], folders[b]);
  });
  std::vector<std::string> sorted_folders;
  std::vector<std::optional<std::vector<platform::FolderEntry>>> sorted_listings;
  std::vector<uint8_t> sorted_read;
  std::vector<platform::FolderIdentity> sorted_ids;
  sorted_folders.reserve(order.size());
  sorted_listings.reserve(order.size());
  sorted_read.reserve(order.size());
  sorted_ids.reserve(order.size());
  for (size_t i : order) {
    sorted_folders.push_back(std::move(folders[i]));
    sorted_listings.push_back(std::move(listings_[i]));
    sorted_read.push_back(read_[i]);
    sorted_ids.push_back(ids_[i]);
  }
  folders = std::move(sorted_folders);
  listings_ = std::move(sorted_listings);
  read_ = std::move(sorted_read);
  ids_ = std::move(sorted_ids);
}

// True when the user stopped during collection; the folders are then left unsorted.
bool AnalysisRunner::ScanFolders() {
  StartFolderList();
  RaiseDepthLimitToStart();
  if (CollectSubfolders()) return true;
  SortFolders();
  return false;
}

// Writes the date into both targets at that source's index; a later offer for the same source
// replaces the earlier one.
void AnalysisRunner::Offer(Source source, DateValue date, std::string_view info_key) {
  for (TargetRun& run : targets_) {
    const int index = SourceIndexOf(run.target, source);
    run.candidates.date[index] = date;
    run.candidates.info[index] = &Text(info_key);
  }
}

// Audio/video counts only when the media library is loaded; the fourth flag needs automatic image
// reading and an image helper.
SourceFamilies AnalysisRunner::FamiliesAsked() const {
  return {need_documents_, need_images_, need_audio_video_ && request_.context.media_info_loaded,
          request_.settings.image_reader == ImageReader::kAuto &&
              request_.context.image_helper != nullptr};
}

// One reader at most per file, chosen from its lowercase extension; a missing reader function
// leaves the candidates at 0.
void AnalysisRunner::DispatchReader(const std::string& path, std::string_view name) {
  if (!need_documents_ && !need_images_ && !need_audio_video_) return;
  const ReaderChoice choice = ChooseReader(LowerExtensionToken(name), FamiliesAsked());
  const FileReaders& readers = request_.readers;
  ReaderContext& context = request_.context;
  switch (choice.kind) {
    case ReaderKind::kNone:
      return;
    case ReaderKind::kDocument: {
      if (!readers.documents) return;
      const DocumentDates dates = readers.documents(path, context);
      Offer(Source::kDocsCreated, dates.created, "GAD00400");
      Offer(Source::kDocsModified, dates.modified, "GAD00401");
      return;
    }
    // One PNG date is offered for two sources each, so either listed source finds it.
    case ReaderKind::kPng: {
      if (!readers.png) return;
      const PngDates dates = readers.png(path, context);
      Offer(Source::kExifTaken, dates.created, "GAD00402");
      Offer(Source::kIptcCreated, dates.created, "GAD00402");
      Offer(Source::kExifChanged, dates.modified, "GAD00403");
      Offer(Source::kXmpModified, dates.modified, "GAD00403");
      return;
    }
    case ReaderKind::kXmpSidecar: {
      if (!readers.xmp_sidecar) return;
      const SidecarDates dates = readers.xmp_sidecar(path, context);
      Offer(Source::kIptcCreated, dates.iptc_created, "GAD00406");
      Offer(Source::kXmpModified, dates.xmp_modified, "GAD00407");
      return;
    }
    case ReaderKind::kHeic: {
      if (!readers.heic) return;
      const DateValue date = readers.heic(path, context);
      for (const Source source :
           {Source::kExifTaken, Source::kIptcCreated, Source::kExifChanged, Source::kXmpModified}) {
        Offer(source, date, "GAD00409");
      }
      return;
    }
    case ReaderKind::kExifImage:
    case ReaderKind::kExiv2Image: {
      const auto reader =
          choice.kind == ReaderKind::kExiv2Image ? readers.exiv2_image : readers.exif_image;
      if (!reader) return;
      const ImageDates dates = reader(path, context);
      Offer(Source::kExifTaken, dates.taken, "GAD00404");
      Offer(Source::kIptcCreated, dates.iptc_created, "GAD00406");
      Offer(Source::kExifChanged, dates.exif_changed, "GAD00405");
      Offer(Source::kXmpModified, dates.xmp_modified, "GAD00407");
      // Dates are positive when found; only when all four are 0 or below and the choice allows it
      // does the audio/video reader get a turn.
      const bool found = dates.taken > 0 || dates.iptc_created > 0 || dates.exif_changed > 0 ||
                         dates.xmp_modified > 0;
      if (!found && choice.audio_video_fallback && readers.audio_video) {
        Offer(Source::kAvRecorded, readers.audio_video(path, context), "GAD00408");
      }
      return;
    }
    case ReaderKind::kAudioVideo:
      if (!readers.audio_video) return;
      Offer(Source::kAvRecorded, readers.audio_video(path, context), "GAD00408");
      return;
  }
}

// The date of the file's photo-export sidecar, found among the folder's files; asked once per file.
void AnalysisRunner::OfferSidecarDate(const std::string& folder, const std::string& name) {
  // sidecar_asked_ is cleared per file in AnalyseFile, so when both targets reach the sidecar's
  // turn it is read once and its Offer serves both.
  if (sidecar_asked_ || !request_.readers.takeout_sidecar) return;
  sidecar_asked_ = true;
  // The first candidate name present among the folder's files is read; the rest are not tried.
  for (const std::string& sidecar : TakeoutSidecarNames(name)) {
    if (!folder_names_.contains(sidecar)) continue;
    Offer(Source::kJsonTaken, request_.readers.takeout_sidecar(folder + sidecar, request_.context),
          "GAD00410");
    return;
  }
}

// The files DispatchReader will send to the ExifTool reader and to the exiv2 reader, in their
// order, so that ExifTool and the helpers can read them ahead while the run works through the
// folder.
void AnalysisRunner::AnnounceExifToolFiles(const std::string& folder,
                                           const std::vector<FileItem>& files) {
  // Uses the same ChooseReader call and families as DispatchReader, and is called after the files
  // are sorted, so the announced order matches the order of reading.
  const FileReaders& readers = request_.readers;
  if (!need_images_) return;
  const SourceFamilies families = FamiliesAsked();
  std::vector<std::string> exiftool_paths;
  std::vector<std::string> exiv2_paths;
  for (const FileItem& file : files) {
    const ReaderKind kind = ChooseReader(LowerExtensionToken(file.name), families).kind;
    if (kind == ReaderKind::kExifImage) exiftool_paths.push_back(folder + file.name);
    if (kind == ReaderKind::kExiv2Image) exiv2_paths.push_back(folder + file.name);
  }
  if (!exiftool_paths.empty() && readers.exif_image && readers.exif_files_ahead) {
    readers.exif_files_ahead(std::move(exiftool_paths), request_.context);
  }
  if (!exiv2_paths.empty() && readers.exiv2_image && readers.exiv2_files_ahead) {
    readers.exiv2_files_ahead(std::move(exiv2_paths), request_.context);
  }
}

// The own, other, fixed and file-name candidates are set here per target, because they depend on
// the target or on this file, not on a reader.
void AnalysisRunner::ChooseAndFill(TargetRun& run, const std::string& folder, const FileItem& file,
                                   std::array<std::string, kColumnCount>& cells) {
  const bool created = run.target == Target::kCreated;
  const DateValue own = created ? file.dates.created : file.dates.modified;
  const DateValue other = created ? file.dates.modified : file.dates.created;
  Candidates& candidates = run.candidates;
  const std::string& own_info = Text(created ? "GAD00322" : "GAD00323");
  const std::string& other_info = Text(created ? "GAD00323" : "GAD00322");
  if (run.same_index >= 0)
    candidates.date[run.same_index] = own, candidates.info[run.same_index] = &own_info;
  if (run.cross_index >= 0)
    candidates.date[run.cross_index] = other, candidates.info[run.cross_index] = &other_info;
  if (run.fixed_index >= 0) {
    candidates.date[run.fixed_index] = run.fixed_date;
    candidates.info[run.fixed_index] = &Text("GAD00324");
  }
  if (run.name_index >= 0 && run.matcher) {
    // Example: a YearOf(-1) of 2026 gives pivot 26 for FileNameDate.
    const int pivot = YearOf(-1) - 2000;
    candidates.date[run.name_index] = FileNameDate(*run.matcher, file.name, pivot);
    candidates.info[run.name_index] = &Text("GAD00325");
  }
  if (!run.correct) return;

  DateValue chosen = 0;
  const std::string* info = nullptr;
  // The first enabled source with a positive date wins. Example: order file name, same date; the
  // name holds no date, so the file's own current date is chosen.
  for (const SourceEntry& entry : run.order) {
    if (!entry.enabled) continue;
    // The sidecar is read only when no source before it gave a date.
    if (entry.index == run.json_index) OfferSidecarDate(folder, file.name);
    if (candidates.date[entry.index] > 0) {
      chosen = candidates.date[entry.index];
      info = candidates.info[entry.index];
      break;
    }
  }
  // Clamped at 1 so a shift cannot turn a date into 0 or less, which would read as no date.
  // Example: chosen 100, shift -500 gives 1.
  if (chosen > 0 && run.shift != 0) chosen = std::max<DateValue>(chosen + run.shift, 1);

  const std::string_view new_key = created ? "FILE CreatedNew" : "FILE ModifiedNew";
  const std::string_view info_key = created ? "FILE InfoFromCreated" : "FILE InfoFromModified";
  std::string& proposal = cells[list_.ColumnNumber(new_key) - 1];
  // Nothing found shows one text, a choice equal to the current date (after the shift) another,
  // anything else the formatted date.
  if (chosen <= 0) {
    proposal = Text("GAD00321");
  } else {
    proposal = chosen == own ? Text("GAD00320") : FormatDate(kDisplayMask, chosen);
    // What the sources found stays visible, marked: this file system cannot take it.
    if (created && created_fixed_ && chosen != own) proposal.insert(0, kNotSettablePrefix);
  }
  // The info cell stays empty when no source gave a date.
  cells[list_.ColumnNumber(info_key) - 1] = info ? *info : std::string();
}

// Candidates are cleared per file so no reader's date carries over to the next file; Created is
// chosen before Modified, and the row is marked 1.
void AnalysisRunner::AnalyseFile(const std::string& folder, const FileItem& file) {
  std::array<std::string, kColumnCount> cells;
  cells[list_.ColumnNumber("FILE Name") - 1] = file.name;
  cells[list_.ColumnNumber("FILE Created") - 1] = FormatDate(kDisplayMask, file.dates.created);
  cells[list_.ColumnNumber("FILE Modified") - 1] = FormatDate(kDisplayMask, file.dates.modified);
  for (TargetRun& run : targets_) run.candidates = Candidates{};
  sidecar_asked_ = false;
  DispatchReader(folder + file.name, file.name);
  for (TargetRun& run : targets_) ChooseAndFill(run, folder, file, cells);
  list_.GrowWidths(cells);
  AddLine(JoinRow(cells), 1);
}

// The scan's listing is moved out, freeing it; a folder is read here only if the scan never tried,
// and an unreadable one still gets its folder row and spacer with no file rows.
bool AnalysisRunner::AnalyseOneFolder(size_t index) {
  if (EveryEleventhFolderStop()) return true;
  const std::string& folder = list_.folders[index];
  std::optional<std::vector<platform::FolderEntry>> entries = std::move(listings_[index]);
  if (!entries && !read_[index]) entries = ReadFolder(index);
  std::vector<FileItem> files;
  if (entries) {
    files.reserve(entries->size());
    for (platform::FolderEntry& entry : *entries) {
      if (entry.is_folder || !IsListableName(entry.name)) continue;
      FileItem item{std::move(entry.name), {}};
      // An entry without times gives a file row whose dates are 0, so no source based on them
      // offers anything.
      if (entry.times) FileDatesFromTimes(*entry.times, item.dates);  // unreadable: dates stay 0
      files.push_back(std::move(item));
    }
  }
  AddLine(folder, 1);
  created_fixed_ = CreatedFixedIn(index);
  std::stable_sort(files.begin(), files.end(), [](const FileItem& a, const FileItem& b) {
    return platform::NaturalLess(a.name, b.name);
  });
  AnnounceExifToolFiles(folder, files);
  folder_names_.clear();
  if (need_sidecars_) {
    folder_names_.reserve(files.size());
    for (const FileItem& file : files) folder_names_.insert(file.name);
  }
  for (const FileItem& file : files) {
    // Asked before each file, so a stop takes effect mid-folder.
    if (view_.StopRequested() && AskStop()) return true;
    AnalyseFile(folder, file);
    ++list_.file_count;
    view_.ShowFilesDone(list_.file_count, 0, folder);
  }
  folder_names_.clear();
  AddLine(std::string(kSpacerLine), 0);
  display_.file_count = ". . .  " + std::to_string(list_.file_count);
  view_.Show(display_);
  return false;
}

// False when the device's support is unknown (not probed, or Created not asked) or settable;
// otherwise records the device and its non-empty type, each once.
bool AnalysisRunner::CreatedFixedIn(size_t index) {
  const uint64_t device = ids_[index].device;
  const platform::CreatedSupport* support = created_support_.Known(device);
  if (support == nullptr || support->settable) return false;
  if (std::find(fixed_devices_.begin(), fixed_devices_.end(), device) == fixed_devices_.end()) {
    fixed_devices_.push_back(device);
    if (!support->type.empty() &&
        std::find(fixed_types_.begin(), fixed_types_.end(), support->type) == fixed_types_.end()) {
      fixed_types_.push_back(support->type);
    }
  }
  return true;
}

// Example: two devices of types A and B give the several-systems text, then " (A, B)", then a text
// chosen by whether Modified dates are corrected.
std::string AnalysisRunner::CreatedNote() const {
  if (fixed_devices_.empty()) return {};
  std::string note = Text(fixed_devices_.size() > 1 ? "TXT00438" : "TXT00437");
  for (size_t i = 0; i < fixed_types_.size(); ++i) {
    note += (i == 0 ? " (" : ", ") + fixed_types_[i];
  }
  if (!fixed_types_.empty()) note += ")";
  return note + " " + Text(targets_[1].correct ? "TXT00439" : "TXT00440");
}

bool AnalysisRunner::Run() {
  // The named lock is held for the whole run and released when Run returns.
  platform::NamedLock run_lock(config::ProgramName() + " Working");
  display_.wait_cursor = true;
  display_.status = "  " + Text(platform::IsDaylightSavingNow() ? "GAD00333" : "GAD00334");
  view_.Show(display_);
  TakeRunState();

  SetBusy(display_, true);
  display_.file_count = ". . .";
  display_.line_counter = Text("GAD00221") + " 0 / 0";
  display_.new_list = true;
  list_.Clear();
  display_.list_lines = 0;
  view_.Show(display_);

  const std::string header = HeaderLine(list_);
  for (const Column& column : list_.columns) {
    // widths is indexed by column number and starts at each title's character count.
    list_.widths[column.number] = static_cast<int>(CodePointCount(column.title));
  }
  AddLine(header, 1);
  AddLine(std::string(kSpacerLine), 0);

  bool stopped = ScanFolders();
  stopped_in_scan_ = stopped;
  for (size_t i = 0; !stopped && i < list_.folders.size(); ++i) {
    stopped = AnalyseOneFolder(i);
  }

  list_.folder_ids = ids_;
  // After a stop during the scan the busy state and count were already set in CollectSubfolders.
  if (!stopped_in_scan_) {
    display_.file_count = std::to_string(list_.file_count);
    SetBusy(display_, false);
  }
  const std::vector<std::string>& unreadable = list_.unreadable_folders;
  std::string note;
  if (!unreadable.empty()) {
    // A folder that cannot be read must not pass for an empty one.
    note = "  " + Text("TXT00415") + " " + unreadable.front();
    if (unreadable.size() > 1) note += " (+" + std::to_string(unreadable.size() - 1) + ")";
  }
  // Computed whether or not the run was stopped, so the window gets the note either way.
  request_.created_note = CreatedNote();
  if (!request_.created_note.empty()) note += "  " + request_.created_note;
  if (!note.empty()) display_.status = note;
  display_.list_lines = static_cast<int64_t>(list_.lines.size()) + (stopped ? 2 : 0);
  display_.wait_cursor = false;
  view_.Show(display_);
  // Matchers are freed here, since a runner's targets are not reused.
  for (TargetRun& run : targets_) run.matcher.reset();
  if (request_.readers.end_of_run) request_.readers.end_of_run(request_.context);
  return stopped;
}

// A non-local folder gets a warning and kRefused; any other problem returns kNotStarted without a
// message.
AnalysisOutcome RunAnalysis(AnalysisRequest& request, ResultList& list, RunView& view) {
  const platform::RealFolder start = CheckStartFolder(request.folder);
  request.problem = start.problem;
  if (start.problem == platform::FolderProblem::kNotLocal) {
    view.ShowMessage(Text("TXT00013"), Text("TXT00045"), MessageKind::kWarning);
    return AnalysisOutcome::kRefused;
  }
  if (start.problem != platform::FolderProblem::kNone) return AnalysisOutcome::kNotStarted;
  // From here on the run names the real folder, never the link that may have led to it.
  request.folder = start.path;
  // Built before the volume check, so the list has its columns even when the run does not start.
  BuildColumnMap(list);
  if (!platform::IsVolumeAvailable(request.folder) || !platform::IsFolder(request.folder)) {
    return AnalysisOutcome::kNotStarted;
  }
  AnalysisRunner runner(request, list, view);
  const bool stopped = runner.Run();
  RunDisplay& display = runner.Display();
  if (stopped) {
    list.lines.push_back({Text("TXT00083"), 0});
    // A stopped recursive run shows the count reached with "~"; otherwise the count is unknown and
    // shown as dots.
    display.file_count =
        request.settings.recursive ? "~ " + display.file_count.value_or("") : ". . .";
  }
  if (!list.lines.empty()) {
    display.correct_enabled = true;
    display.stop_hint = "";
    display.stop_hint_shown = false;
  }
  view.Show(display);
  return stopped ? AnalysisOutcome::kStopped : AnalysisOutcome::kCompleted;
}

}  // namespace kalvento
