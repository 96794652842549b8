// Compile-time constants of the framework: naming standards, configuration keys, the native
// bridge's action identifiers and the event channels that the framework itself uses.
#pragma once

// Nothing here has state or behaviour: the nested structs are only scopes for static constexpr
// values, so no object of them is needed. The text constants point to string literals, which live
// as long as the process, so a caller may keep the pointer. Compare them by content, since == on
// two const char* compares addresses. Keys and event names are matched as text at run time, so the
// compiler does not notice when one side of a pair is changed.
struct VYQConstant {
  struct Standard {
    // While its prefix is empty, the data-table loader takes namespace and file prefix from the
    // custom values CustomNameSpace and CustomFilePrefix, so editing this constant does not change
    // which row classes it looks up.
    static constexpr const char* NameSpace = "VYQLogic";
    static constexpr const char* FilePrefix = "VYQFD";
    static constexpr const char* HFFilePrefix = "HVYQ";
    // Written out in full, not built from NameSpace: a change of the root name has to be made in
    // both strings.
    static constexpr const char* HFNameSpace = "VYQLogic.H";
    static constexpr const char* PATH_UI = "UI";
    /// Root folder of module assets (atlases, sprites).
    static constexpr const char* PATH_Modules = "Modules";
    static constexpr const char* UGuiForm = "HVYQUGuiForm";
  };

  struct Config {
    /// Display labels of the advertisement types by index.
    static constexpr const char* AdName[7] = {"", "顶部banner", "底部banner", "插屏广告", "激励视频", "", "全面屏"};
    // Keys of the custom dictionary.
    static constexpr const char* ShowAllLog = "ShowAllLog";
    static constexpr const char* ShowNetLog = "ShowNetLog";
    // VYQConfigComponent::IsLogLocalWriter() spells this key as its own literal, so a rename here
    // alone leaves that getter on the old key.
    static constexpr const char* LogLocalWriter = "LogLocalWriter";
    // Begins with a lower-case letter, unlike the constant's name. VYQConfigComponent::IsDebug()
    // repeats the same text.
    static constexpr const char* IsDebug = "isDebug";
    static constexpr const char* CustomVYQResources = "CustomVYQResources";
    // DataTableDetail::EnsurePrefix joins this value and the CustomFilePrefix value with a dot.
    // While either is empty, a loader without a prefix refuses every table.
    static constexpr const char* CustomNameSpace = "CustomNameSpace";
    static constexpr const char* CustomFilePrefix = "CustomFilePrefix";
    // Used by the data-table loader in framework mode when the caller passes no assembly name. It
    // is cut off again before the row class is looked up, so it shows only in log and error texts.
    static constexpr const char* CustomAssembly = "CustomAssembly";
    static constexpr const char* CustomHNameSpace = "CustomHNameSpace";
    static constexpr const char* CustomJniClassName = "CustomJniClassName";
    static constexpr const char* CustomJniBaseClassName = "CustomJniBaseClassName";
    // This and the next constant are names of entries, not the secrets themselves.
    static constexpr const char* CustomResourceEncSalt = "CustomResourceEncSalt";
    static constexpr const char* CustomResourceEncPW = "CustomResourceEncPW";
    static constexpr const char* OpenCheckNet = "OpenCheckNet";
    static constexpr const char* StringCipherIv = "StringCipherIv";
    // Keys of the advertisement dictionary.
    static constexpr const char* TopBannerNode = "TopBannerNode";
    static constexpr const char* BottomBannerNode = "BottomBannerNode";
    static constexpr const char* AdVideoViewNode = "AdVideoViewNode";
  };

  /// Method identifiers of the native layer's custom calls (agreed with that layer).
  struct ActionName {
    static constexpr const char* GotoReview = "92b802a60123d0efa14dc7ba592261c1";
    static constexpr const char* SubmitScore = "895239975c476e7c2ca3976bc3251f2a";
    static constexpr const char* VYQLeaderboardScores = "7732aa2c328bd86b46b56d2d238547a0";
    static constexpr const char* CopyTextToClipboard = "7862f8c5176b9a46a10e19236c7ecaab";
    static constexpr const char* ExitGame = "cf3b24277d03b04e868367caeff5cc89";
    static constexpr const char* JoinQQGroup = "32f7b0076bb007ddff5a65c5088ffa09";
    static constexpr const char* LoadTopScores = "dc56ff65d8f28aa0c7302ba2062ebcf2";
    static constexpr const char* LoadCurrentPlayerScore = "f4a111201c2e7305b52c74153d9fc3a4";
    static constexpr const char* LoadPlayerCenteredScores = "dbaae34998c9aed0fc08c45be76381b6";
    static constexpr const char* GetLeaderboardPlayIcon = "bb9e10f48293c0ae525970700e14a8f8";
    static constexpr const char* ShowSavedGamesUI = "f7b2fb9ee9b8ee929a2c4c8d83c2090c";
    static constexpr const char* GPLogin = "c901b2a638e25c105fb31c737b8a2ada";
    static constexpr const char* WriteSnapshot = "805f77e76ecb7cd0f90113acb2ad6fc4";
    static constexpr const char* ResolvedSnapshot = "f6849f0783f47cd3898b3f1ca2db1ece";
    static constexpr const char* LoadSnapshot = "ebb8843de10544b286946b1ad7ef0d41";
    static constexpr const char* LogNormal = "295c8cb59a635c11a7a0fe663d9048fd";
    static constexpr const char* LogEvent = "5e1f29ad26116f5e9ad9b5a0a8e7c37c";
    static constexpr const char* LogPerfStart = "ab74e72b6665f6d2ad0672d14f53b0a1";
    static constexpr const char* LogPerfStop = "98b8d85c7a91f7af5a96f56cb9d63033";
    static constexpr const char* LogException = "7985126760101d30a06ff25eaa5dd09c";
    static constexpr const char* LogExceptionStr = "7aed8e55b425fc486cf38a89c414b85d";
    static constexpr const char* LocalNotification = "f462edf682321ec281912d1b731a8f37";
    static constexpr const char* PrivacyPolicy = "7eb439b760e795a02a7bfd9015af7727";
    static constexpr const char* GetDeviceLevel = "0d85df97f5286adc67f1d387180549f8";
    static constexpr const char* AdBlocking = "28fcaff568b17d4a159949ddf68c778c";
    static constexpr const char* ShowSplashStatus = "e44ddf10defd9bef16ef99c898f712f1";
    static constexpr const char* CMPPolicy = "1415ea3bf5bb6098bcdde82f1d2da3cb";
    static constexpr const char* CheckSubscribeState = "b35450236bc5fba8c1dd6186bc7bbaf7";
    static constexpr const char* FeedbackEmail = "741241f57e47a2c046daaf8f176ff9ef";
    static constexpr const char* FeedbackEmailPassword = "7538e287775b2610a961b9b0db24709a";
  };

  /// Event channels of the bus that the framework core pushes on.
  struct Notification {
    /// The day changed ("Common_RefreshMidnight").
    static constexpr int Common = 10001;
    static constexpr const char* RefreshMidnight = "Common_RefreshMidnight";
    /// Every open form listens here ("Language", "Orientation").
    static constexpr int UI = 90000;
    // VYQConfigComponent::kUIChannel repeats the number 90000 of the UI channel. The two must stay
    // equal, or listeners on one would miss what is pushed on the other.
    static constexpr const char* Language = "Language";
  };
};
