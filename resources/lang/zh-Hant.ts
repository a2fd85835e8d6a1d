<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>Localizable</name>
    <message>
        <source>Recommended while recording meeting/course. Please launch Tavlo Editor first, and then launch other software such as Zoom/Skype/CCtalk.</source>
        <translation>錄製會議或課程時推薦使用。請先啟動 Tavlo Editor，再啟動 Zoom/Skype/CCtalk 等其他軟體。</translation>
    </message>
    <message>
        <source>Auto Mode is recommended when you record meetings or online lessons. To record system sound, please make sure that you installed the audio driver.</source>
        <translation>錄製會議或線上課程時推薦使用自動模式。要錄製系統聲音，請確認已安裝音訊驅動。</translation>
    </message>
    <message>
        <source>To ensure a normal recording, please launch Tavlo Editor at first, and then restart other softwares (Zoom/CCtalk/Skype, etc.).</source>
        <translation>為確保正常錄製，請先啟動 Tavlo Editor，再重新啟動其他軟體（Zoom/CCtalk/Skype 等）。</translation>
    </message>
    <message>
        <source>You can go Preferences -&gt; Recording Settings to swtich to General Mode.</source>
        <translation>你可以前往 偏好設定 -> 錄製設定 切換到一般模式。</translation>
    </message>
    <message>
        <source>Preferences -&gt; Recording Settings</source>
        <translation>偏好設定 -> 錄製設定</translation>
    </message>
    <message>
        <source>Please go FAQ to learn more.</source>
        <translation>請前往 常見問題 了解更多。</translation>
    </message>
    <message>
        <source>go FAQ</source>
        <translation>前往 常見問題</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>檔案列表</translation>
    </message>
    <message>
        <source>No camera is connected.</source>
        <translation>未連接攝影機。</translation>
    </message>
    <message>
        <source>Please go System Preference to enable camera and microphone permissions first.</source>
        <translation>請先前往系統設定開啟攝影機和麥克風權限。</translation>
    </message>
    <message>
        <source>Go System Preference</source>
        <translation>前往系統設定</translation>
    </message>
    <message>
        <source>Video Sources</source>
        <translation>視訊來源</translation>
    </message>
    <message>
        <source>Audio Sources</source>
        <translation>音訊來源</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品質</translation>
    </message>
    <message>
        <source>Record by %@</source>
        <translation>使用 %@ 錄製</translation>
    </message>
    <message>
        <source>Schedule Recording</source>
        <translation>定時錄製</translation>
    </message>
    <message>
        <source>Start Recording Time</source>
        <translation>開始錄製時間</translation>
    </message>
    <message>
        <source>When you set the start recording time, please do not quit Tavlo Editor.</source>
        <translation>設定開始錄製時間後，請不要退出 Tavlo Editor。</translation>
    </message>
    <message>
        <source>30 mins</source>
        <translation>30 分鐘</translation>
    </message>
    <message>
        <source>60 mins</source>
        <translation>60 分鐘</translation>
    </message>
    <message>
        <source>Screen Recording Length</source>
        <translation>螢幕錄製時長</translation>
    </message>
    <message>
        <source>The recording will stop automatically when it reaches the scheduled recording length.</source>
        <translation>錄製達到設定時長時將自動停止。</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>小時</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>小時</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>分鐘</translation>
    </message>
    <message>
        <source>Mins</source>
        <translation>分鐘</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Re-record</source>
        <translation>重新錄製</translation>
    </message>
    <message>
        <source>Click here to stop recording</source>
        <translation>點擊這裡停止錄製</translation>
    </message>
    <message>
        <source>Something wrong with camera recording...</source>
        <translation>攝影機錄製出錯了...</translation>
    </message>
    <message>
        <source>LanguageMark</source>
        <translation>Traditional</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>打開項目</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好設定</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>偏好設定...</translation>
    </message>
    <message>
        <source>General</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>File Location</source>
        <translation>檔案位置</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>好</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>項目</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>快照</translation>
    </message>
    <message>
        <source>Audio Recording</source>
        <translation>錄音</translation>
    </message>
    <message>
        <source>Video Recording</source>
        <translation>錄像</translation>
    </message>
    <message>
        <source>File</source>
        <translation>檔案</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>View</source>
        <translation>顯示</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>視窗</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>打開...</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>最近打開</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>清除選單</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>預設</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤銷</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Quit Tavlo Editor</source>
        <translation>結束 Tavlo Editor</translation>
    </message>
    <message>
        <source>User Guide</source>
        <translation>使用者指南</translation>
    </message>
    <message>
        <source>Rate us</source>
        <translation>給我們評分</translation>
    </message>
    <message>
        <source>Feed back</source>
        <translation>回饋</translation>
    </message>
    <message>
        <source>Subscribe Now</source>
        <translation>立即訂閱</translation>
    </message>
    <message>
        <source>Enter your email</source>
        <translation>輸入您的郵箱</translation>
    </message>
    <message>
        <source>Where should we send the infos?</source>
        <translation>我們應該把資訊發到哪裡？</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳過</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打開</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隱藏</translation>
    </message>
    <message>
        <source>%@ Recording(%02lu:%02lu:%02lu)</source>
        <translation>%@ 錄製中(%02lu:%02lu:%02lu)</translation>
    </message>
    <message>
        <source>%@ min(s) %@ sec(s) left</source>
        <translation>剩餘 %@ 分 %@ 秒</translation>
    </message>
    <message>
        <source>%d hour(s) %@ min(s) %@ sec(s) left</source>
        <translation>剩餘 %d 小時 %@ 分 %@ 秒</translation>
    </message>
    <message>
        <source>%d sec(s) left</source>
        <translation>剩餘 %d 秒</translation>
    </message>
    <message>
        <source>About Tavlo Editor</source>
        <translation>關於 Tavlo Editor</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>接受</translation>
    </message>
    <message>
        <source>Add Mark</source>
        <translation>新增標記</translation>
    </message>
    <message>
        <source>All project files will be moved to the Trash.</source>
        <translation>所有專案檔案將被移到垃圾桶。</translation>
    </message>
    <message>
        <source>Anticlockwise</source>
        <translation>逆時針</translation>
    </message>
    <message>
        <source>Are you sure to delete all projects?</source>
        <translation>確定要刪除所有專案嗎？</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected project?</source>
        <translation>確定要刪除所選專案嗎？</translation>
    </message>
    <message>
        <source>Aspect Ratio</source>
        <translation>畫面比例</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音訊</translation>
    </message>
    <message>
        <source>Audio Encoder</source>
        <translation>音訊編碼</translation>
    </message>
    <message>
        <source>Audio Recording(%02lu:%02lu:%02lu)</source>
        <translation>錄音中(%02lu:%02lu:%02lu)</translation>
    </message>
    <message>
        <source>Audio Table</source>
        <translation>音訊表</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>粗體</translation>
    </message>
    <message>
        <source>Bounce</source>
        <translation>彈跳</translation>
    </message>
    <message>
        <source>Bring All to Front</source>
        <translation>全部移到前面</translation>
    </message>
    <message>
        <source>Camera Recording(%02lu:%02lu:%02lu)</source>
        <translation>攝影機錄製中(%02lu:%02lu:%02lu)</translation>
    </message>
    <message>
        <source>Can't Find The Project</source>
        <translation>找不到該專案</translation>
    </message>
    <message>
        <source>Can't Open The Project</source>
        <translation>無法打開該專案</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>檢查更新...</translation>
    </message>
    <message>
        <source>Clear In</source>
        <translation>清除入點</translation>
    </message>
    <message>
        <source>Clear In &amp; Out</source>
        <translation>清除入點和出點</translation>
    </message>
    <message>
        <source>Clear Out</source>
        <translation>清除出點</translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation>順時針</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>關閉專案</translation>
    </message>
    <message>
        <source>Contextual Menu</source>
        <translation>快捷選單</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>轉換</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>拷貝</translation>
    </message>
    <message>
        <source>Create %1 Project</source>
        <translation>建立 %1 專案</translation>
    </message>
    <message>
        <source>Create 21:9 Project(Movie)</source>
        <translation>建立 21:9 專案(電影)</translation>
    </message>
    <message>
        <source>Create New Project</source>
        <translation>新建專案</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自訂</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪下</translation>
    </message>
    <message>
        <source>Date Created</source>
        <translation>建立日期</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>修改日期</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>全部刪除</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>取消全選</translation>
    </message>
    <message>
        <source>Do you want to change the project's settings to match this media?</source>
        <translation>是否更改專案設定以符合此媒體？</translation>
    </message>
    <message>
        <source>Don't Save</source>
        <translation>不儲存</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>時長</translation>
    </message>
    <message>
        <source>Edit Recent</source>
        <translation>編輯最近錄製</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>結束時間</translation>
    </message>
    <message>
        <source>Enter Full Screen</source>
        <translation>進入全螢幕</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>輸出</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>漸隱</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>適合</translation>
    </message>
    <message>
        <source>Folder Name</source>
        <translation>檔案夾名稱</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>影格速率</translation>
    </message>
    <message>
        <source>General Questions</source>
        <translation>常見問題</translation>
    </message>
    <message>
        <source>Get Info</source>
        <translation>顯示簡介</translation>
    </message>
    <message>
        <source>Give a suggestion</source>
        <translation>提建議</translation>
    </message>
    <message>
        <source>Heartbeat</source>
        <translation>心跳</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>特粗</translation>
    </message>
    <message>
        <source>Hide / Show Track</source>
        <translation>隱藏/顯示軌道</translation>
    </message>
    <message>
        <source>Hide Others</source>
        <translation>隱藏其他</translation>
    </message>
    <message>
        <source>Hide Tavlo Editor</source>
        <translation>隱藏 Tavlo Editor</translation>
    </message>
    <message>
        <source>Hide Track</source>
        <translation>隱藏軌道</translation>
    </message>
    <message>
        <source>Hide/Show Track</source>
        <translation>隱藏/顯示軌道</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>水平</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>圖片</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>匯入</translation>
    </message>
    <message>
        <source>Keep Project Settings</source>
        <translation>保持專案設定</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>鍵盤快速鍵</translation>
    </message>
    <message>
        <source>Learn More</source>
        <translation>了解更多</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Link / Remove Link</source>
        <translation>連結/取消連結</translation>
    </message>
    <message>
        <source>Lock / Unlock Track</source>
        <translation>鎖定/解鎖軌道</translation>
    </message>
    <message>
        <source>Lock Track</source>
        <translation>鎖定軌道</translation>
    </message>
    <message>
        <source>Mark In</source>
        <translation>標記入點</translation>
    </message>
    <message>
        <source>Mark In (I)</source>
        <translation>標記入點 (I)</translation>
    </message>
    <message>
        <source>Mark Out</source>
        <translation>標記出點</translation>
    </message>
    <message>
        <source>Mark Out (O)</source>
        <translation>標記出點 (O)</translation>
    </message>
    <message>
        <source>Match to Media</source>
        <translation>符合媒體</translation>
    </message>
    <message>
        <source>Media Duration</source>
        <translation>媒體時長</translation>
    </message>
    <message>
        <source>Media Info</source>
        <translation>媒體資訊</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中等</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>分鐘</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>單聲道</translation>
    </message>
    <message>
        <source>More...</source>
        <translation>更多...</translation>
    </message>
    <message>
        <source>My Project</source>
        <translation>我的專案</translation>
    </message>
    <message>
        <source>No sound device is available</source>
        <translation>沒有可用的聲音裝置</translation>
    </message>
    <message>
        <source>Link Clips</source>
        <translation>連結片段</translation>
    </message>
    <message>
        <source>The currently imported media file is damaged. Please select another file.</source>
        <translation>目前匯入的媒體檔案已損壞，請選擇其他檔案。</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存新檔</translation>
    </message>
    <message>
        <source>The file is too large to import. It will be compressed and imported automatically later.</source>
        <translation>檔案過大，無法直接匯入。稍後將自動壓縮並匯入。</translation>
    </message>
    <message>
        <source>Don't remind me again</source>
        <translation>不再提醒</translation>
    </message>
    <message>
        <source>Show/Hide Viewer (⌘9)</source>
        <translation>顯示/隱藏預覽 (⌘9)</translation>
    </message>
    <message>
        <source>Export (⌘E)</source>
        <translation>輸出 (⌘E)</translation>
    </message>
    <message>
        <source>There is no preset to export with.</source>
        <translation>沒有可用於輸出的預設。</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進度</translation>
    </message>
    <message>
        <source>Time remaining: %1</source>
        <translation>剩餘時間：%1</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>正在輸出…</translation>
    </message>
    <message>
        <source>Save to</source>
        <translation>儲存到</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>瀏覽</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>強度</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Pixel Mosaic</source>
        <translation>像素馬賽克</translation>
    </message>
    <message>
        <source>Circular Mosaic</source>
        <translation>圓形馬賽克</translation>
    </message>
    <message>
        <source>Hexagon Mosaic</source>
        <translation>六邊形馬賽克</translation>
    </message>
    <message>
        <source>Particle Mosaic</source>
        <translation>顆粒馬賽克</translation>
    </message>
    <message>
        <source>Click Effects on the left to add transitions, masks or other effects to the video</source>
        <translation>點擊左側的特效，為影片加入轉場、遮罩或其他效果</translation>
    </message>
    <message>
        <source>Background Blur</source>
        <translation>背景模糊</translation>
    </message>
    <message>
        <source>Blurriness</source>
        <translation>模糊度</translation>
    </message>
    <message>
        <source>The name '%@' is already taken. Please choose a different name.</source>
        <translation>名稱「%@」已被使用，請換一個名稱。</translation>
    </message>
    <message>
        <source>Please select the media on timeline to edit it</source>
        <translation>請在時間軸上選擇要編輯的媒體</translation>
    </message>
    <message>
        <source>Project Media</source>
        <translation>專案媒體</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>收藏</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新增檔案夾</translation>
    </message>
    <message>
        <source>Delete Folder</source>
        <translation>刪除檔案夾</translation>
    </message>
    <message>
        <source>Untitled folder</source>
        <translation>未命名檔案夾</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>檔案夾</translation>
    </message>
    <message>
        <source>Drag media here to start editing</source>
        <translation>將媒體拖到此處開始編輯</translation>
    </message>
    <message>
        <source>Mark Name</source>
        <translation>標記名稱</translation>
    </message>
    <message>
        <source>Mark Time</source>
        <translation>標記時間</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>內容</translation>
    </message>
    <message>
        <source>Mark Color</source>
        <translation>標記顏色</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名稱</translation>
    </message>
    <message>
        <source>New Audio Recording</source>
        <translation>新增錄音</translation>
    </message>
    <message>
        <source>New Camera Recording</source>
        <translation>新增攝影機錄製</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建專案</translation>
    </message>
    <message>
        <source>New Screen Recording</source>
        <translation>新增螢幕錄製</translation>
    </message>
    <message>
        <source>Next Frame</source>
        <translation>下一影格</translation>
    </message>
    <message>
        <source>No Project Files at Present</source>
        <translation>暫無專案檔案</translation>
    </message>
    <message>
        <source>None</source>
        <translation>無</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>線上說明</translation>
    </message>
    <message>
        <source>Open Viewer</source>
        <translation>打開檢視器</translation>
    </message>
    <message>
        <source>Open Viewer to use more advanced features. Double-click the clip on the track, or click the Viewer to open it.</source>
        <translation>打開檢視器可使用更多進階功能。雙擊軌道上的片段，或點擊檢視器將其打開。</translation>
    </message>
    <message>
        <source>Open in Folder</source>
        <translation>在檔案管理器中打開</translation>
    </message>
    <message>
        <source>Or drag a transition to the beginning/ending of a clip</source>
        <translation>或將轉場拖到片段的開頭/結尾</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原始</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>貼上</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>Pause Screen Recording</source>
        <translation>暫停螢幕錄製</translation>
    </message>
    <message>
        <source>Play / Pause</source>
        <translation>播放/暫停</translation>
    </message>
    <message>
        <source>Play Full Screen</source>
        <translation>全螢幕播放</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>播放/暫停</translation>
    </message>
    <message>
        <source>Please try a name with fewer characters or no punctuation.</source>
        <translation>請嘗試使用字元更少或不含標點的名稱。</translation>
    </message>
    <message>
        <source>Previous Frame</source>
        <translation>上一影格</translation>
    </message>
    <message>
        <source>Project Duration</source>
        <translation>專案時長</translation>
    </message>
    <message>
        <source>Project Info</source>
        <translation>專案資訊</translation>
    </message>
    <message>
        <source>Project Management</source>
        <translation>專案管理</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>專案名稱</translation>
    </message>
    <message>
        <source>Project Settings</source>
        <translation>專案設定</translation>
    </message>
    <message>
        <source>Propose a New Feature</source>
        <translation>提議新功能</translation>
    </message>
    <message>
        <source>Quick Start</source>
        <translation>快速入門</translation>
    </message>
    <message>
        <source>Rate Us</source>
        <translation>給我們評分</translation>
    </message>
    <message>
        <source>Recent Projects</source>
        <translation>最近的專案</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>錄製</translation>
    </message>
    <message>
        <source>Record Audio</source>
        <translation>錄製音訊</translation>
    </message>
    <message>
        <source>Record Camera</source>
        <translation>錄製攝影機</translation>
    </message>
    <message>
        <source>Record Screen</source>
        <translation>錄製螢幕</translation>
    </message>
    <message>
        <source>Record Video</source>
        <translation>錄製影片</translation>
    </message>
    <message>
        <source>Record iOS</source>
        <translation>錄製 iOS 裝置</translation>
    </message>
    <message>
        <source>Recording is not available in this version.</source>
        <translation>此版本不提供錄製功能。</translation>
    </message>
    <message>
        <source>Recovering Projects</source>
        <translation>正在恢復專案</translation>
    </message>
    <message>
        <source>Recovering unsaved projects…</source>
        <translation>正在恢復未儲存的專案…</translation>
    </message>
    <message>
        <source>Regular</source>
        <translation>常規</translation>
    </message>
    <message>
        <source>Remove All Key Frames</source>
        <translation>移除所有關鍵影格</translation>
    </message>
    <message>
        <source>Remove All Marks</source>
        <translation>移除所有標記</translation>
    </message>
    <message>
        <source>Remove In</source>
        <translation>移除入點</translation>
    </message>
    <message>
        <source>Remove In &amp; Out</source>
        <translation>移除入點和出點</translation>
    </message>
    <message>
        <source>Remove Key Frame</source>
        <translation>移除關鍵影格</translation>
    </message>
    <message>
        <source>Remove Mark</source>
        <translation>移除標記</translation>
    </message>
    <message>
        <source>Remove Out</source>
        <translation>移除出點</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重新命名</translation>
    </message>
    <message>
        <source>Rename Failed</source>
        <translation>重新命名失敗</translation>
    </message>
    <message>
        <source>Rename Project</source>
        <translation>重新命名專案</translation>
    </message>
    <message>
        <source>Rename failed. Another file with the same name already exists.</source>
        <translation>重新命名失敗。已存在同名檔案。</translation>
    </message>
    <message>
        <source>Renamed</source>
        <translation>已重新命名</translation>
    </message>
    <message>
        <source>Renamed Successfully</source>
        <translation>重新命名成功</translation>
    </message>
    <message>
        <source>Reopen</source>
        <translation>重新打開</translation>
    </message>
    <message>
        <source>Report a Bug</source>
        <translation>回報問題</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解析度</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>繼續</translation>
    </message>
    <message>
        <source>Resume Screen Recording</source>
        <translation>繼續螢幕錄製</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Ripple Delete</source>
        <translation>波紋刪除</translation>
    </message>
    <message>
        <source>Rock 1</source>
        <translation>搖擺 1</translation>
    </message>
    <message>
        <source>Rock 2</source>
        <translation>搖擺 2</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>取樣率</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存為</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存為...</translation>
    </message>
    <message>
        <source>Scroll to Down</source>
        <translation>捲動到底部</translation>
    </message>
    <message>
        <source>Scroll to Left</source>
        <translation>捲動到最左</translation>
    </message>
    <message>
        <source>Scroll to Right</source>
        <translation>捲動到最右</translation>
    </message>
    <message>
        <source>Scroll to Top</source>
        <translation>捲動到頂部</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>Semibold</source>
        <translation>半粗</translation>
    </message>
    <message>
        <source>Separate Video and Audio</source>
        <translation>分離音訊與影片</translation>
    </message>
    <message>
        <source>Services</source>
        <translation>服務</translation>
    </message>
    <message>
        <source>Shake</source>
        <translation>抖動</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>全部顯示</translation>
    </message>
    <message>
        <source>Show Main Window</source>
        <translation>顯示主視窗</translation>
    </message>
    <message>
        <source>Show Project in Folder</source>
        <translation>在檔案管理器中顯示專案</translation>
    </message>
    <message>
        <source>Show Track</source>
        <translation>顯示軌道</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>在檔案管理器中顯示</translation>
    </message>
    <message>
        <source>Show/Hide Viewer</source>
        <translation>顯示/隱藏檢視器</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Some projects could not be added</source>
        <translation>部分專案無法新增</translation>
    </message>
    <message>
        <source>Sound Channel</source>
        <translation>聲道</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>空白鍵</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>分割</translation>
    </message>
    <message>
        <source>Sorry, the number of video tracks has reached the upper limit.</source>
        <translation>抱歉，視訊軌道數量已達上限。</translation>
    </message>
    <message>
        <source>Sorry, the number of audio tracks has reached the upper limit.</source>
        <translation>抱歉，音訊軌道數量已達上限。</translation>
    </message>
    <message>
        <source>The sound could not be copied into the project.</source>
        <translation>無法將音效複製到專案中。</translation>
    </message>
    <message>
        <source>The file could not be copied into the project.</source>
        <translation>無法將檔案複製到專案中。</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>開始時間</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>立體聲</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Stop Screen Recording</source>
        <translation>停止螢幕錄製</translation>
    </message>
    <message>
        <source>Tavlo Editor Project (*.tvpj)</source>
        <translation>Tavlo Editor 專案 (*.tvpj)</translation>
    </message>
    <message>
        <source>The folder "%1" cannot be read.</source>
        <translation>無法讀取檔案夾「%1」。</translation>
    </message>
    <message>
        <source>The package unpacks to far more data than a project holds, so it was not opened.</source>
        <translation>該專案包解壓後的資料遠超專案所能容納的大小，因此未打開。</translation>
    </message>
    <message>
        <source>The project could not be saved.</source>
        <translation>無法儲存該專案。</translation>
    </message>
    <message>
        <source>The project files will be moved to the Trash.</source>
        <translation>專案檔案將被移到垃圾桶。</translation>
    </message>
    <message>
        <source>The project folder cannot be created.</source>
        <translation>無法建立專案檔案夾。</translation>
    </message>
    <message>
        <source>The project has been moved or renamed. It cannot be opened.</source>
        <translation>該專案已被移動或重新命名，無法打開。</translation>
    </message>
    <message>
        <source>The project package cannot be read.</source>
        <translation>無法讀取該專案包。</translation>
    </message>
    <message>
        <source>The resolution or frame rate of this media does not match the settings of this project.</source>
        <translation>此媒體的解析度或影格速率與本專案的設定不符。</translation>
    </message>
    <message>
        <source>There is no recording to edit.</source>
        <translation>沒有可編輯的錄製。</translation>
    </message>
    <message>
        <source>To add a transition, drag it between the two clips that you want to connect</source>
        <translation>要新增轉場，請將其拖到要連接的兩個片段之間</translation>
    </message>
    <message>
        <source>To apply a filter / a special effect on video, drag it to the video track or drag it on video directly</source>
        <translation>要為影片套用濾鏡/特效，請將其拖到影片軌道或直接拖到影片上</translation>
    </message>
    <message>
        <source>To apply an animation, drag it onto a text or a sticker</source>
        <translation>要套用動畫，請將其拖到文字或貼紙上</translation>
    </message>
    <message>
        <source>To apply text or sticker on video, drag it on the video track</source>
        <translation>要在影片上加入文字或貼紙，請將其拖到影片軌道上</translation>
    </message>
    <message>
        <source>Twinkle</source>
        <translation>閃爍</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>類型</translation>
    </message>
    <message>
        <source>Unable to recover after deletion</source>
        <translation>刪除後無法恢復</translation>
    </message>
    <message>
        <source>Unlock Track</source>
        <translation>解鎖軌道</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>未命名</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>上</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>影片</translation>
    </message>
    <message>
        <source>Video Encoder</source>
        <translation>影片編碼</translation>
    </message>
    <message>
        <source>Video+Audio</source>
        <translation>影片+音訊</translation>
    </message>
    <message>
        <source>Watch Tutorial</source>
        <translation>觀看教學</translation>
    </message>
    <message>
        <source>We would appreciate your input! Please take one minute to give us a great review on the App Store to help other people make a right decision.</source>
        <translation>感謝您的回饋！請花一分鐘給我們一個好評，幫助其他人做出正確的選擇。</translation>
    </message>
    <message>
        <source>Welcome to Tavlo Editor</source>
        <translation>歡迎使用 Tavlo Editor</translation>
    </message>
    <message>
        <source>Welcome to Tavlo Editor! We'd like to introduce you how to use Tavlo Editor, a professional and easy-to-use video editing software!</source>
        <translation>歡迎使用 Tavlo Editor！下面為您介紹如何使用這款專業易用的影片編輯軟體！</translation>
    </message>
    <message>
        <source>When the settings of the media file do not match the settings of this project. Do you want to change the media's settings to this project?</source>
        <translation>媒體檔案的設定與本專案的設定不符。是否將媒體的設定更改為本專案的設定？</translation>
    </message>
    <message>
        <source>You have successfully subscribed!</source>
        <translation>訂閱成功！</translation>
    </message>
    <message>
        <source>Your project has been modified, do you want to save the changes? If you do not save it, all changes will be lost.</source>
        <translation>您的專案已被修改，是否儲存更改？如果不儲存，所有更改都將遺失。</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>縮放</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom In Timeline</source>
        <translation>放大時間軸</translation>
    </message>
    <message>
        <source>Zoom Level</source>
        <translation>縮放級別</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Zoom Out Timeline</source>
        <translation>縮小時間軸</translation>
    </message>
    <message>
        <source>Zoom to Fit</source>
        <translation>縮放至適合</translation>
    </message>
    <message>
        <source>Zoom to Fit Timeline</source>
        <translation>時間軸縮放至適合</translation>
    </message>
    <message>
        <source>iOS Device Recording(%02lu:%02lu:%02lu)</source>
        <translation>iOS 裝置錄製中(%02lu:%02lu:%02lu)</translation>
    </message>
    <message>
        <source>%1x</source>
        <translation>%1 倍</translation>
    </message>
    <message>
        <source>Add Above The Current Track</source>
        <translation>在目前軌道上方新增</translation>
    </message>
    <message>
        <source>Add Audio Track</source>
        <translation>新增音訊軌道</translation>
    </message>
    <message>
        <source>Add Below The Current Track</source>
        <translation>在目前軌道下方新增</translation>
    </message>
    <message>
        <source>Add Link</source>
        <translation>新增連結</translation>
    </message>
    <message>
        <source>Add Video Track</source>
        <translation>新增影片軌道</translation>
    </message>
    <message>
        <source>Audio Track</source>
        <translation>音訊軌道</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>混合</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>模糊</translation>
    </message>
    <message>
        <source>Clip Info</source>
        <translation>片段資訊</translation>
    </message>
    <message>
        <source>Clock Wipe</source>
        <translation>時鐘擦除</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>裁剪</translation>
    </message>
    <message>
        <source>Cross Zoom</source>
        <translation>交叉縮放</translation>
    </message>
    <message>
        <source>Delete Clip</source>
        <translation>刪除片段</translation>
    </message>
    <message>
        <source>Delete Empty Track</source>
        <translation>刪除空軌道</translation>
    </message>
    <message>
        <source>Delete Key Frame</source>
        <translation>刪除關鍵影格</translation>
    </message>
    <message>
        <source>Delete Track</source>
        <translation>刪除軌道</translation>
    </message>
    <message>
        <source>Detach Audio</source>
        <translation>分離音訊</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>詳細</translation>
    </message>
    <message>
        <source>Edit Clip</source>
        <translation>編輯片段</translation>
    </message>
    <message>
        <source>Fade Zoom In</source>
        <translation>漸變放大</translation>
    </message>
    <message>
        <source>Fade Zoom Out</source>
        <translation>漸變縮小</translation>
    </message>
    <message>
        <source>Fade to Black</source>
        <translation>漸隱到黑色</translation>
    </message>
    <message>
        <source>Fade to White</source>
        <translation>漸隱到白色</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>濾鏡</translation>
    </message>
    <message>
        <source>Fit the project into the timeline</source>
        <translation>讓專案適合時間軸</translation>
    </message>
    <message>
        <source>Hide Clip</source>
        <translation>隱藏片段</translation>
    </message>
    <message>
        <source>Horizontal Blur</source>
        <translation>水平模糊</translation>
    </message>
    <message>
        <source>Inhibit</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>連結</translation>
    </message>
    <message>
        <source>Link or unlink the selected clips</source>
        <translation>連結或取消連結所選片段</translation>
    </message>
    <message>
        <source>Mark In &amp; Out</source>
        <translation>標記入點和出點</translation>
    </message>
    <message>
        <source>Mosaic</source>
        <translation>馬賽克</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>靜音</translation>
    </message>
    <message>
        <source>Play Video</source>
        <translation>播放影片</translation>
    </message>
    <message>
        <source>Remove Animation</source>
        <translation>移除動畫</translation>
    </message>
    <message>
        <source>Remove Filter</source>
        <translation>移除濾鏡</translation>
    </message>
    <message>
        <source>Remove Link</source>
        <translation>移除連結</translation>
    </message>
    <message>
        <source>Remove Transition</source>
        <translation>移除轉場</translation>
    </message>
    <message>
        <source>Separate the clip's sound</source>
        <translation>分離片段的聲音</translation>
    </message>
    <message>
        <source>Show Clip</source>
        <translation>顯示片段</translation>
    </message>
    <message>
        <source>Show the timeline in detail</source>
        <translation>詳細顯示時間軸</translation>
    </message>
    <message>
        <source>Spin</source>
        <translation>旋轉</translation>
    </message>
    <message>
        <source>Split the clip at the playhead</source>
        <translation>在播放頭處分割片段</translation>
    </message>
    <message>
        <source>Spotlight</source>
        <translation>聚光燈</translation>
    </message>
    <message>
        <source>Stickers</source>
        <translation>貼紙</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>時間軸</translation>
    </message>
    <message>
        <source>Transitions</source>
        <translation>轉場</translation>
    </message>
    <message>
        <source>Typewriter</source>
        <translation>打字機</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>取消靜音</translation>
    </message>
    <message>
        <source>Vertical Blur</source>
        <translation>垂直模糊</translation>
    </message>
    <message>
        <source>Video Track</source>
        <translation>影片軌道</translation>
    </message>
    <message>
        <source>Wipe Left</source>
        <translation>向左擦除</translation>
    </message>
    <message>
        <source>Wipe Right</source>
        <translation>向右擦除</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>影格速率</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>媒體</translation>
    </message>
    <message>
        <source>Resources</source>
        <translation>資源</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>特效</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>預覽</translation>
    </message>
    <message>
        <source>Media folders</source>
        <translation>媒體資料夾</translation>
    </message>
    <message>
        <source>Separate</source>
        <translation>分離</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>動畫</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>定位</translation>
    </message>
    <message>
        <source>Meter</source>
        <translation>電平表</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>標記</translation>
    </message>
    <message>
        <source>Drag and drop media here to start editing</source>
        <translation>將媒體拖放到此處開始編輯</translation>
    </message>
    <message>
        <source>iOS device is not detected, please check the WiFi/USB connection.</source>
        <translation>未偵測到 iOS 裝置，請檢查 WiFi/USB 連線。</translation>
    </message>
    <message>
        <source>Can't Find The File</source>
        <translation>找不到檔案</translation>
    </message>
    <message>
        <source>The file name and save path have been changed. Please relocate the media to ensure the normal use.</source>
        <translation>檔案名稱和儲存路徑已變更。請重新定位媒體以確保正常使用。</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>Relocate</source>
        <translation>重新定位</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>螢幕</translation>
    </message>
    <message>
        <source>Drag and drop your videos, audios or images here! Or click here to import media.</source>
        <translation>將影片、音訊或圖片拖放到此處！或點擊此處匯入媒體。</translation>
    </message>
    <message>
        <source>No Favorite</source>
        <translation>暫無收藏</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下載</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>重新整理</translation>
    </message>
    <message>
        <source>Powered by %@</source>
        <translation>由 %@ 提供</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>圖片</translation>
    </message>
    <message>
        <source>GIF</source>
        <translation>動圖</translation>
    </message>
    <message>
        <source>Network connection failed, please try again.</source>
        <translation>網路連線失敗，請重試。</translation>
    </message>
    <message>
        <source>No Download</source>
        <translation>暫無下載</translation>
    </message>
    <message>
        <source>Updated to Latest</source>
        <translation>已更新到最新</translation>
    </message>
    <message>
        <source>People</source>
        <translation>人物</translation>
    </message>
    <message>
        <source>Nature</source>
        <translation>自然</translation>
    </message>
    <message>
        <source>Arts&amp;Culture</source>
        <translation>藝術與文化</translation>
    </message>
    <message>
        <source>Travel</source>
        <translation>旅行</translation>
    </message>
    <message>
        <source>Athletics</source>
        <translation>運動</translation>
    </message>
    <message>
        <source>Fashion</source>
        <translation>時尚</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>攝影機</translation>
    </message>
    <message>
        <source>iOS</source>
        <translation>iOS</translation>
    </message>
    <message>
        <source>Add to Track</source>
        <translation>新增到軌道</translation>
    </message>
    <message>
        <source>Add to Beginning</source>
        <translation>新增到開頭</translation>
    </message>
    <message>
        <source>Add to Favorite</source>
        <translation>加入收藏</translation>
    </message>
    <message>
        <source>Remove from Favorite</source>
        <translation>從收藏中移除</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>全部移除</translation>
    </message>
    <message>
        <source>Import Media</source>
        <translation>匯入媒體</translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation>正在匯入...</translation>
    </message>
    <message>
        <source>Get Ready to Record...</source>
        <translation>準備錄製...</translation>
    </message>
    <message>
        <source>Get Ready to schedule recording...</source>
        <translation>準備定時錄製...</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麥克風</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>正在錄製</translation>
    </message>
    <message>
        <source>Screen Recording</source>
        <translation>螢幕錄製</translation>
    </message>
    <message>
        <source>Screen recording needs an X11 session.</source>
        <translation>螢幕錄製需要 X11 工作階段。</translation>
    </message>
    <message>
        <source>Choose the screen or window to record.</source>
        <translation>請選擇要錄製的螢幕或視窗。</translation>
    </message>
    <message>
        <source>The screen sharing was cancelled.</source>
        <translation>螢幕共享已取消。</translation>
    </message>
    <message>
        <source>The desktop did not share the screen.</source>
        <translation>桌面未共享螢幕。</translation>
    </message>
    <message>
        <source>The desktop offers no screen sharing.</source>
        <translation>桌面不提供螢幕共享。</translation>
    </message>
    <message>
        <source>The desktop stopped sharing the screen.</source>
        <translation>桌面已停止共享螢幕。</translation>
    </message>
    <message>
        <source>System Sound &amp; Microphone</source>
        <translation>系統聲音和麥克風</translation>
    </message>
    <message>
        <source>System Sound</source>
        <translation>系統聲音</translation>
    </message>
    <message>
        <source>The screen or a sound source cannot be recorded.</source>
        <translation>無法錄製螢幕或聲源。</translation>
    </message>
    <message>
        <source>Start after 
%02lu:%02lu:%02lu</source>
        <translation>開始於
%02lu:%02lu:%02lu</translation>
    </message>
    <message>
        <source>Click to record the full screen. Drag to record part of the screen. End recording by clicking the icon in the main menu.</source>
        <translation>按一下錄製全螢幕，拖曳錄製螢幕的一部分。按一下主選單中的圖示結束錄製。</translation>
    </message>
    <message>
        <source>All activities in the window can be recorded even if the selected window moves, or is covered.</source>
        <translation>即使所選視窗移動或被遮擋，視窗中的所有活動都能被錄製。</translation>
    </message>
    <message>
        <source>Equalizer</source>
        <translation>等化器</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>預設</translation>
    </message>
    <message>
        <source>(Hertz)</source>
        <translation>（赫茲）</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>全部重置</translation>
    </message>
    <message>
        <source>Pop</source>
        <translation>流行</translation>
    </message>
    <message>
        <source>Dance</source>
        <translation>舞曲</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>藍調</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>古典</translation>
    </message>
    <message>
        <source>Jazz</source>
        <translation>爵士</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>慢歌</translation>
    </message>
    <message>
        <source>Electronic</source>
        <translation>電子</translation>
    </message>
    <message>
        <source>Rock</source>
        <translation>搖滾</translation>
    </message>
    <message>
        <source>Rural</source>
        <translation>鄉村</translation>
    </message>
    <message>
        <source>Vocal</source>
        <translation>人聲</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>音量大小</translation>
    </message>
    <message>
        <source>Add Key Frame</source>
        <translation>新增關鍵影格</translation>
    </message>
    <message>
        <source>Audio Fading</source>
        <translation>音訊淡入淡出</translation>
    </message>
    <message>
        <source>Fade In</source>
        <translation>淡入</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>淡出</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重設</translation>
    </message>
    <message>
        <source>Select Area</source>
        <translation>選擇區域</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>進階</translation>
    </message>
    <message>
        <source>Remove background noise</source>
        <translation>移除背景雜訊</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>降噪</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>音調</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Remove background noise to purify audio background sound</source>
        <translation>移除背景雜訊，讓音訊背景更純淨</translation>
    </message>
    <message>
        <source>Audio Detection</source>
        <translation>音訊偵測</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>變換</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋轉</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>翻轉</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全螢幕</translation>
    </message>
    <message>
        <source>9:16(Portrait)</source>
        <translation>9:16(直式)</translation>
    </message>
    <message>
        <source>16:9(Widesreen)</source>
        <translation>16:9(寬螢幕)</translation>
    </message>
    <message>
        <source>4:3(Standard)</source>
        <translation>4:3(標準)</translation>
    </message>
    <message>
        <source>21:9(Cinema)</source>
        <translation>21:9(電影)</translation>
    </message>
    <message>
        <source>1:1(Instagram)</source>
        <translation>1:1(Instagram)</translation>
    </message>
    <message>
        <source>You can move or zoom the window</source>
        <translation>您可以移動或縮放視窗</translation>
    </message>
    <message>
        <source>The name '%1' cannot be used.</source>
        <translation>名稱「%1」無法使用。</translation>
    </message>
    <message>
        <source>The name '%1' is already taken. Please choose a different name.</source>
        <translation>名稱「%1」已被使用，請換一個名稱。</translation>
    </message>
    <message>
        <source>Remove the color</source>
        <translation>刪除顏色</translation>
    </message>
    <message>
        <source>Replace the color</source>
        <translation>替換顏色</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>顏色</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景顏色</translation>
    </message>
    <message>
        <source>iOS Screen Order</source>
        <translation>iOS 螢幕層級</translation>
    </message>
    <message>
        <source>On Top</source>
        <translation>置於頂層</translation>
    </message>
    <message>
        <source>On Bottom</source>
        <translation>置於底層</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>聲音</translation>
    </message>
    <message>
        <source>Please Connect Tavlo Editor via AirPlay.</source>
        <translation>請透過 AirPlay 連接 Tavlo Editor。</translation>
    </message>
    <message>
        <source>Process Video...</source>
        <translation>正在處理影片...</translation>
    </message>
    <message>
        <source>Recording interrupted. Please check the connection. Do you want to save the clips?</source>
        <translation>錄製已中斷，請檢查連線。是否儲存已錄製的片段？</translation>
    </message>
    <message>
        <source>The recording could not be started: the video file cannot be written.</source>
        <translation>無法開始錄製：無法寫入影片檔案。</translation>
    </message>
    <message>
        <source>No video was recorded.</source>
        <translation>沒有錄製到影片。</translation>
    </message>
    <message>
        <source>The recording could not be finished: %@</source>
        <translation>錄製未能完成：%@</translation>
    </message>
    <message>
        <source>Record iOS Device</source>
        <translation>錄製 iOS 裝置</translation>
    </message>
    <message>
        <source>The export has no project or no export settings.</source>
        <translation>匯出沒有專案或匯出設定。</translation>
    </message>
    <message>
        <source>The export size %1 × %2 has a side without pixels. Choose another resolution.</source>
        <translation>匯出尺寸 %1 × %2 有一邊沒有像素。請選擇其他解析度。</translation>
    </message>
    <message>
        <source>The export folder &quot;%1&quot; cannot hold the file &quot;%2&quot;.</source>
        <translation>匯出資料夾「%1」無法存放檔案「%2」。</translation>
    </message>
    <message>
        <source>The export stopped before the file was complete.</source>
        <translation>匯出在檔案完成前停止了。</translation>
    </message>
    <message>
        <source>The export failed: %1</source>
        <translation>匯出失敗：%1</translation>
    </message>
    <message>
        <source>Remove Effects</source>
        <translation>移除特效</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected media? The media in the track will also be deleted.</source>
        <translation>確定要刪除所選媒體嗎？軌道中的該媒體也會被刪除。</translation>
    </message>
    <message>
        <source>Are you sure to delete this media? It cannot be restored after deletion.</source>
        <translation>確定要刪除此媒體嗎？刪除後無法復原。</translation>
    </message>
    <message>
        <source>Add Transition</source>
        <translation>新增轉場</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>轉場</translation>
    </message>
    <message>
        <source>Add Animation</source>
        <translation>新增動畫</translation>
    </message>
    <message>
        <source>Add Mosaic</source>
        <translation>新增馬賽克</translation>
    </message>
    <message>
        <source>Add Background</source>
        <translation>新增背景</translation>
    </message>
    <message>
        <source>Locate to The Rule</source>
        <translation>定位到尺規</translation>
    </message>
    <message>
        <source>Add Mark (M)</source>
        <translation>新增標記 (M)</translation>
    </message>
    <message>
        <source>The files in the folder will be deleted at the same time, sure to delete?</source>
        <translation>資料夾中的檔案將被一併刪除，確定要刪除嗎？</translation>
    </message>
    <message>
        <source>The files in the folder have been added to the track, and deleting the folder will also delete the clips in the track. Sure to delete it?</source>
        <translation>資料夾中的檔案已新增到軌道，刪除資料夾也會刪除軌道中的片段。確定要刪除嗎？</translation>
    </message>
    <message>
        <source>Sound Track</source>
        <translation>聲道</translation>
    </message>
    <message>
        <source>Bit Rate</source>
        <translation>位元率</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>裝置</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>分享</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>良好</translation>
    </message>
    <message>
        <source>Better</source>
        <translation>較好</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>最佳</translation>
    </message>
    <message>
        <source>We will export the best size in this range for you, because the final video size cannot be accurately predicted.</source>
        <translation>由於無法準確預測最終的影片大小，我們將在此範圍內為你輸出最合適的大小。</translation>
    </message>
    <message>
        <source>The current project settings are inconsistent with the platform settings. If you continue to export, the black background will be automatically filled.</source>
        <translation>目前專案設定與平台設定不一致。如果繼續輸出，將自動填滿黑色背景。</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>檔案名稱</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>檔案大小</translation>
    </message>
    <message>
        <source>Fuzzy</source>
        <translation>模糊</translation>
    </message>
    <message>
        <source>Sound FX</source>
        <translation>音效</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>資訊</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>對比度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>飽和度</translation>
    </message>
    <message>
        <source>Sharpen</source>
        <translation>銳利化</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>亮部</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>陰影</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>色溫</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色調</translation>
    </message>
    <message>
        <source>Invert Mask</source>
        <translation>反轉遮罩</translation>
    </message>
    <message>
        <source>Speed Control</source>
        <translation>變速</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>自訂</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>置中</translation>
    </message>
    <message>
        <source>Justified</source>
        <translation>左右對齊</translation>
    </message>
    <message>
        <source>Text Box</source>
        <translation>文字方塊</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>對齊</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>樣式</translation>
    </message>
    <message>
        <source>Tracking</source>
        <translation>字元間距</translation>
    </message>
    <message>
        <source>Line Spacing</source>
        <translation>行距</translation>
    </message>
    <message>
        <source>Stroke</source>
        <translation>描邊</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>填滿</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>使用</translation>
    </message>
    <message>
        <source>Media Folder</source>
        <translation>媒體資料夾</translation>
    </message>
    <message>
        <source>Back to Start</source>
        <translation>回到開頭</translation>
    </message>
    <message>
        <source>Mute Project</source>
        <translation>專案靜音</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Resume Recording</source>
        <translation>繼續錄製</translation>
    </message>
    <message>
        <source>Don't show next time</source>
        <translation>下次不再顯示</translation>
    </message>
    <message>
        <source>Something wrong with %@ recording, Please keep your iPhone/iPad screen orientation locked in case it is interrupted.</source>
        <translation>%@ 錄製發生問題，請鎖定 iPhone/iPad 的螢幕方向，以免錄製中斷。</translation>
    </message>
    <message>
        <source>Something wrong... Please keep your device active.</source>
        <translation>發生問題……請保持裝置處於使用中狀態。</translation>
    </message>
    <message>
        <source>Fix Now</source>
        <translation>立即修復</translation>
    </message>
    <message>
        <source>On</source>
        <translation>開</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>關</translation>
    </message>
    <message>
        <source>The picture-in-picture recording is unable to be opened since it failed to detect camera device.</source>
        <translation>未偵測到攝影機，無法開啟子母畫面錄製。</translation>
    </message>
    <message>
        <source>Picture in Picture Mode</source>
        <translation>子母畫面模式</translation>
    </message>
    <message>
        <source>The picture-in-picture recording cannot be opened since your target recording area is less than %@.</source>
        <translation>目標錄製區域小於 %@，無法開啟子母畫面錄製。</translation>
    </message>
    <message>
        <source>Click the upper icon to stop recording</source>
        <translation>點擊上方圖示停止錄製</translation>
    </message>
    <message>
        <source>Entrance</source>
        <translation>進場</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>出場</translation>
    </message>
    <message>
        <source>Cycle</source>
        <translation>循環</translation>
    </message>
    <message>
        <source>Special Effects</source>
        <translation>特效</translation>
    </message>
    <message>
        <source>Drag media and effects here to create your video.</source>
        <translation>將媒體和特效拖到這裡，開始製作你的影片。</translation>
    </message>
    <message>
        <source> Cancel </source>
        <translation> 取消 </translation>
    </message>
    <message>
        <source>The sticker's colour could not be saved.</source>
        <translation>無法儲存貼圖的顏色。</translation>
    </message>
    <message>
        <source>iOS Device</source>
        <translation>iOS 裝置</translation>
    </message>
    <message>
        <source>iOS Devices</source>
        <translation>iOS 裝置</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>水</translation>
    </message>
    <message>
        <source>B&amp;W</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>Vintage</source>
        <translation>復古</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>森林</translation>
    </message>
    <message>
        <source>Sand</source>
        <translation>沙</translation>
    </message>
    <message>
        <source>Gold</source>
        <translation>金</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation>天空</translation>
    </message>
    <message>
        <source>Grass</source>
        <translation>草地</translation>
    </message>
    <message>
        <source>Licorice</source>
        <translation>甘草</translation>
    </message>
    <message>
        <source>Basalt</source>
        <translation>玄武岩</translation>
    </message>
    <message>
        <source>Malachite</source>
        <translation>孔雀石</translation>
    </message>
    <message>
        <source>Gymnopedies</source>
        <translation>吉諾佩蒂</translation>
    </message>
    <message>
        <source>Creek</source>
        <translation>小溪</translation>
    </message>
    <message>
        <source>Kyoto</source>
        <translation>京都</translation>
    </message>
    <message>
        <source>Bluevelvet</source>
        <translation>藍絲絨</translation>
    </message>
    <message>
        <source>Velde</source>
        <translation>維爾德</translation>
    </message>
    <message>
        <source>Rosewood</source>
        <translation>玫瑰木</translation>
    </message>
    <message>
        <source>Thames</source>
        <translation>泰晤士</translation>
    </message>
    <message>
        <source>Beautiful</source>
        <translation>美顏</translation>
    </message>
    <message>
        <source>Relief</source>
        <translation>浮雕</translation>
    </message>
    <message>
        <source>Radialblur</source>
        <translation>放射模糊</translation>
    </message>
    <message>
        <source>Linearblur</source>
        <translation>線性模糊</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>三角</translation>
    </message>
    <message>
        <source>Neon</source>
        <translation>霓虹</translation>
    </message>
    <message>
        <source>Ghost</source>
        <translation>幻影</translation>
    </message>
    <message>
        <source>Swirl</source>
        <translation>漩渦</translation>
    </message>
    <message>
        <source>Fisheye</source>
        <translation>魚眼</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>波浪</translation>
    </message>
    <message>
        <source>Whirlpool</source>
        <translation>旋渦</translation>
    </message>
    <message>
        <source>Glitch</source>
        <translation>故障</translation>
    </message>
    <message>
        <source>TVwall</source>
        <translation>電視牆</translation>
    </message>
    <message>
        <source>Videowall</source>
        <translation>影片牆</translation>
    </message>
    <message>
        <source>Wipe Down</source>
        <translation>向下擦除</translation>
    </message>
    <message>
        <source>Closing</source>
        <translation>閉幕</translation>
    </message>
    <message>
        <source>Vertical Open</source>
        <translation>垂直展開</translation>
    </message>
    <message>
        <source>Shaking</source>
        <translation>抖動</translation>
    </message>
    <message>
        <source>Agfa Ultra</source>
        <translation>愛克發 Ultra</translation>
    </message>
    <message>
        <source>B&amp;W Classic</source>
        <translation>經典黑白</translation>
    </message>
    <message>
        <source>Bright Sun</source>
        <translation>明媚陽光</translation>
    </message>
    <message>
        <source>Kodak 160</source>
        <translation>柯達 160</translation>
    </message>
    <message>
        <source>Legacy</source>
        <translation>懷舊</translation>
    </message>
    <message>
        <source>Bleach</source>
        <translation>漂白</translation>
    </message>
    <message>
        <source>Candlelight</source>
        <translation>燭光</translation>
    </message>
    <message>
        <source>Crisp-Warm</source>
        <translation>清爽暖調</translation>
    </message>
    <message>
        <source>Crisp-Winter</source>
        <translation>清爽冬日</translation>
    </message>
    <message>
        <source>DropBlues</source>
        <translation>憂鬱藍</translation>
    </message>
    <message>
        <source>EdgyAmber</source>
        <translation>琥珀</translation>
    </message>
    <message>
        <source>Fall Colors</source>
        <translation>秋色</translation>
    </message>
    <message>
        <source>Filmstock</source>
        <translation>底片</translation>
    </message>
    <message>
        <source>FoggyNight</source>
        <translation>霧夜</translation>
    </message>
    <message>
        <source>Fuji 2393</source>
        <translation>富士 2393</translation>
    </message>
    <message>
        <source>Fuji 2395</source>
        <translation>富士 2395</translation>
    </message>
    <message>
        <source>Fuji 3510</source>
        <translation>富士 3510</translation>
    </message>
    <message>
        <source>Fuji F2393</source>
        <translation>富士 F2393</translation>
    </message>
    <message>
        <source>Fuji F2395</source>
        <translation>富士 F2395</translation>
    </message>
    <message>
        <source>Bleak</source>
        <translation>蕭瑟</translation>
    </message>
    <message>
        <source>HorrorBlue</source>
        <translation>驚悚藍</translation>
    </message>
    <message>
        <source>Kodak 2395</source>
        <translation>柯達 2395</translation>
    </message>
    <message>
        <source>Kodak 5205</source>
        <translation>柯達 5205</translation>
    </message>
    <message>
        <source>Kodak 5218</source>
        <translation>柯達 5218</translation>
    </message>
    <message>
        <source>LateSunset</source>
        <translation>日落</translation>
    </message>
    <message>
        <source>Moonlight</source>
        <translation>月光</translation>
    </message>
    <message>
        <source>Night&amp;Day</source>
        <translation>晝夜</translation>
    </message>
    <message>
        <source>Soft-Warm</source>
        <translation>柔和暖調</translation>
    </message>
    <message>
        <source>TealOrange</source>
        <translation>青橙</translation>
    </message>
    <message>
        <source>Tension</source>
        <translation>張力</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Round</source>
        <translation>圓形</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>六邊形</translation>
    </message>
    <message>
        <source>Grainy</source>
        <translation>顆粒</translation>
    </message>
    <message>
        <source>After clicking on Transform, select a resource on the track/on the preview interface, and drag the dotted box to freely change its size and position;
Click Transform again or press ESC to exit the editing mode.</source>
        <translation>點擊變換後，在軌道上或預覽介面中選取一個素材，拖曳虛線框即可自由改變它的大小和位置；
再次點擊變換或按 ESC 鍵退出編輯模式。</translation>
    </message>
    <message>
        <source>No sound card detected. It will cause to sound
recording failure. Do you want to fix it?</source>
        <translation>未偵測到音效卡，這將導致聲音
錄製失敗。是否立即修復？</translation>
    </message>
    <message>
        <source>You are using Window Recording now. If you minimize the target window, it will cause recording failure. Your recording paused automatically, we recommended that you restore the target window and resume recording. </source>
        <translation>你正在使用視窗錄製。如果將目標視窗最小化，將導致錄製失敗。錄製已自動暫停，建議你還原目標視窗後繼續錄製。</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>圓形</translation>
    </message>
    <message>
        <source>Pentagram</source>
        <translation>五角星</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>正方形</translation>
    </message>
    <message>
        <source>Dialoge</source>
        <translation>對話框</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>箭頭</translation>
    </message>
    <message>
        <source>Love</source>
        <translation>愛心</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>開口</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>靜態</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基礎</translation>
    </message>
    <message>
        <source>Festival</source>
        <translation>節日</translation>
    </message>
    <message>
        <source>National Day</source>
        <translation>國慶</translation>
    </message>
    <message>
        <source>Delete (⌫)</source>
        <translation>刪除 (⌫)</translation>
    </message>
    <message>
        <source>Full Screen (⇧⌘F)</source>
        <translation>全螢幕 (⇧⌘F)</translation>
    </message>
    <message>
        <source>Next Frame (→)</source>
        <translation>下一影格 (→)</translation>
    </message>
    <message>
        <source>Previous Frame (←)</source>
        <translation>上一影格 (←)</translation>
    </message>
    <message>
        <source>Redo (⇧⌘Z)</source>
        <translation>重做 (⇧⌘Z)</translation>
    </message>
    <message>
        <source>Snapshot (⇧⌘D)</source>
        <translation>快照 (⇧⌘D)</translation>
    </message>
    <message>
        <source>Split (⌘ B)</source>
        <translation>分割 (⌘ B)</translation>
    </message>
    <message>
        <source>Undo (⌘Z)</source>
        <translation>撤銷 (⌘Z)</translation>
    </message>
    <message>
        <source>Zoom In (⌘+)</source>
        <translation>放大 (⌘+)</translation>
    </message>
    <message>
        <source>Zoom Out (⌘-)</source>
        <translation>縮小 (⌘-)</translation>
    </message>
    <message>
        <source>Zoom to Fit Timeline (⇧Z)</source>
        <translation>時間軸縮放至適合 (⇧Z)</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>遮罩</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>手機</translation>
    </message>
    <message>
        <source>TV</source>
        <translation>電視</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>2Stripe</source>
        <translation>雙色底片</translation>
    </message>
    <message>
        <source>3Stripe</source>
        <translation>三色底片</translation>
    </message>
    <message>
        <source>Effect types</source>
        <translation>特效類型</translation>
    </message>
    <message>
        <source>Resource types</source>
        <translation>素材類型</translation>
    </message>
    <message>
        <source>These files were not imported: their places are not full paths.</source>
        <translation>以下檔案未匯入：它們的位置不是完整路徑。</translation>
    </message>
    <message>
        <source>“%1” could not be found.</source>
        <translation>找不到「%1」。</translation>
    </message>
    <message>
        <source>“%1” is not a file that can be imported.</source>
        <translation>「%1」不是可以匯入的檔案。</translation>
    </message>
    <message>
        <source>You have no permission to read “%1”.</source>
        <translation>你沒有讀取「%1」的權限。</translation>
    </message>
    <message>
        <source>“%1” is not a video, sound or picture file.</source>
        <translation>「%1」不是影片、音訊或圖片檔案。</translation>
    </message>
    <message>
        <source>“%1” is damaged. Please select another file.</source>
        <translation>「%1」已損壞，請選擇其他檔案。</translation>
    </message>
    <message>
        <source>“%1” did not answer in time.</source>
        <translation>「%1」未能及時讀取。</translation>
    </message>
    <message>
        <source>%1 needs an API key. Enter it in Preferences, under Stock Services.</source>
        <translation>%1 需要 API 金鑰。請在偏好設定的「素材服務」中填寫。</translation>
    </message>
    <message>
        <source>Stock Services</source>
        <translation>素材服務</translation>
    </message>
    <message>
        <source>Giphy API Key</source>
        <translation>Giphy API 金鑰</translation>
    </message>
    <message>
        <source>Unsplash Access Key</source>
        <translation>Unsplash 存取金鑰</translation>
    </message>
    <message>
        <source>Pexels API Key</source>
        <translation>Pexels API 金鑰</translation>
    </message>
    <message>
        <source>Pixabay API Key</source>
        <translation>Pixabay API 金鑰</translation>
    </message>
    <message>
        <source>The stock services answer only with a key of your own, which each service's website gives to its registered users.</source>
        <translation>素材服務只接受你自己的金鑰，金鑰由各服務的網站發給其註冊使用者。</translation>
    </message>
</context>
</TS>
