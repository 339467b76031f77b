#pragma once

#include "assets/asset_slots.h"
#include "common/result.h"
#include "disc/disc_image.h"
#include "manual/document_dat.h"
#include "plan/build_plan.h"

#include <QCoreApplication>
#include <QSize>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ebf {

/// The files the windows ask for; each kind has its filter and its own
/// remembered folder (the last kind names the folders a batch takes).
enum class FileKind { Input, Picture, Disc, OfficialPackage, Pmf, At3, CueSheet, Pages, Games, BatchFolder, Output };

/// Every text the windows show that is not in a form: written in Chinese,
/// translated through the application's translators, so they follow the
/// language chosen when they are asked for.
class Texts {
    Q_DECLARE_TR_FUNCTIONS(Texts)
public:
    /// The filter of a file dialog in Qt's form. Both letter cases of each
    /// pattern are listed because file names here are case-sensitive.
    static QString fileFilter(FileKind kind);

    static QString captionError();
    static QString captionWarning();
    static QString captionSuccess();
    /// The batch window's start button, and what it says while it stops.
    static QString startBatch();
    static QString stop();
    static QString notSet();
    static QString loaded();
    static QString build();
    static QString update();
    static QString unknownError();

    /// What the user reads about an error: the headline for its code and,
    /// on a second line, the context it carries. Codec errors show the
    /// codec's own text.
    static QString error(const Error &error);
    /// A notice from opening a disc: the headline for its kind, then its detail.
    static QString notice(const DiscNotice &notice);
    /// The refusal of the game code `given` (may be empty): what was wrong,
    /// then the rule with every accepted prefix on one line.
    static QString gameCodeRefusal(std::string_view given = {});
    /// A notice of a build's plan, each disc's included.
    static QString planNotice(const PlanNotice &notice);
    /// Which file supplied the tracks of `disc`, numbered when the game has
    /// `discCount` > 1 discs.
    static QString tracksRead(const PlannedDisc &disc, std::size_t discCount);
    static QString giveCodeInWindow();
    /// What a manual's page file gave: its encoding, or its scaling.
    static QString pageNote(const PageNote &note);
    /// The manual window's first encoding choice: told from each file.
    static QString encodingFromEachFile();
    /// Under the manual window's page preview: the stored page's size, and
    /// how many pages the file makes.
    static QString pagePreviewSize(int width, int height, int pages);
    /// The layout box's two choices.
    static QString pspLayout();
    static QString flatLayout();
    /// The success of a build in the flat layout: where the package went.
    static QString flatBuildSuccess(const std::filesystem::path &package);
    /// A disc's LibCrypt key and where it came from, for the disc list.
    static QString libCrypt(const LibCrypt &protection);
    /// The key a package stores in its key word (none, a key, or a word
    /// that holds none), for the disc list.
    static QString storedLibCrypt(std::uint32_t word);
    /// One line saying what is doubtful about a key.
    static QString libCryptWarning(const LibCryptWarning &warning);
    /// What became of the .sbi files for PC emulators; empty when nothing did.
    static QString sbiFiles(const SidecarOutcome &outcome);
    static QString libCryptKeyCaption();
    /// Asks for disc `disc`'s key.
    static QString libCryptKeyQuestion(std::size_t disc);
    static QString libCryptKeyRefusal(const QString &typed);

    /// "EBOOT.PBP 和 keys.bin 创建于 <folder>, 复制到记忆棒进行游戏!"
    static QString buildSuccess(const std::filesystem::path &folder, KeysFile keys);
    /// After a repack: both places when keys.bin did not go beside the package.
    static QString repackSuccess(const std::filesystem::path &package, const std::filesystem::path &keysFolder,
                                 KeysFile keys);
    static QString manualSuccess(const std::filesystem::path &folder);
    static QString updateSuccess();
    /// Asks to rewrite `package` (its file name): `grown` are the slots
    /// whose new content does not fit; none means a layout this program
    /// does not patch.
    static QString repackQuestion(const std::filesystem::path &package, const std::vector<AssetSlot> &grown);
    static QString extractSuccess();
    static QString cannotWriteAsset(const std::filesystem::path &path);
    static QString replaceFilesQuestion(const QString &files);
    /// Asked on opening a package whose update in place was cut off.
    static QString interruptedUpdateQuestion(const QString &package);
    /// Whether to replace the package a build would take the place of,
    /// named by its title and code (empty when it does not load).
    /// Says the keys stay only when the folder holds keys that are kept.
    static QString replacePackageQuestion(const ExistingPackage &existing);
    /// The question of replacePackageQuestion without the word on the keys.
    static QString replacePackageQuestionAlone(const std::filesystem::path &package, const std::string &title,
                                               const std::string &code);
    static QString keptExistingKeys(const std::filesystem::path &keys);
    /// One line naming a package a batch would replace.
    static QString existingPackageLine(const std::filesystem::path &package, const std::string &title,
                                       const std::string &code);
    static QString replacePackagesQuestion(const QString &lines);

    static QString partOfDiscSet(const QString &cueSheet);
    static QString discCount(int count);
    static QString storedBlocksWarning();
    /// The status line while the chosen discs are read.
    static QString readingDiscs();
    /// The status line's pointer to the warnings beside the disc list.
    static QString warningsBesideDiscs(int count);
    /// `text` of a notice of disc `disc` of a game of several discs.
    static QString ofDisc(std::size_t disc, const QString &text);
    /// A plan notice as the warnings list shows it: with its disc when the
    /// game has several and the notice does not name it already.
    static QString planNoticeOfDisc(const PlanNotice &notice, std::size_t discCount);
    /// The disc list's mark of a disc that cannot be built, `reason` its first line.
    static QString cannotBuild(const QString &reason);
    /// The manual window's line naming the game `code` it writes `file` for.
    static QString manualTarget(const QString &code, const std::filesystem::path &file);
    /// The progress bar's word for how the last job ended.
    static QString jobDone();
    static QString jobFailed();
    static QString jobCancelled();
    /// What a cancelled job left: nothing, or the package `kept` as it was.
    static QString cancelledNothingWritten();
    static QString cancelledOldKept(const std::filesystem::path &kept);

    static QString baseDamagedAdvice();
    static QString baseWithoutKeys();
    static QString baseStored(const std::string &title, const std::string &discId, const std::string &contentId,
                              std::size_t dataPspSize, bool hasKeys, const std::filesystem::path &folder);
    static QString unknownLoaderTag();
    static QString noBaseStatus();
    static QString noBaseHint();

    /// The question when a picture is not its slot's size.
    static QString fitQuestion(const QString &slot, QSize size, QSize wanted);
    static QString rememberChoice();
    static QString slotName(AssetSlot slot);

    static QString batchCount(int games);
};

} // namespace ebf
