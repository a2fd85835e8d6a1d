<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Localizable</name>
    <message>
        <source>Recommended while recording meeting/course. Please launch Tavlo Editor first, and then launch other software such as Zoom/Skype/CCtalk.</source>
        <translation>录制会议或课程时推荐使用。请先启动 Tavlo Editor，再启动 Zoom/Skype/CCtalk 等其他软件。</translation>
    </message>
    <message>
        <source>Auto Mode is recommended when you record meetings or online lessons. To record system sound, please make sure that you installed the audio driver.</source>
        <translation>录制会议或网课时推荐使用自动模式。要录制系统声音，请确认已安装音频驱动。</translation>
    </message>
    <message>
        <source>To ensure a normal recording, please launch Tavlo Editor at first, and then restart other softwares (Zoom/CCtalk/Skype, etc.).</source>
        <translation>为保证正常录制，请先启动 Tavlo Editor，再重新启动其他软件（Zoom/CCtalk/Skype 等）。</translation>
    </message>
    <message>
        <source>You can go Preferences -&gt; Recording Settings to swtich to General Mode.</source>
        <translation>你可以前往 偏好设置 -> 录制设置 切换到通用模式。</translation>
    </message>
    <message>
        <source>Preferences -&gt; Recording Settings</source>
        <translation>偏好设置 -> 录制设置</translation>
    </message>
    <message>
        <source>Please go FAQ to learn more.</source>
        <translation>请前往 常见问题 了解更多。</translation>
    </message>
    <message>
        <source>go FAQ</source>
        <translation>前往 常见问题</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>文件列表</translation>
    </message>
    <message>
        <source>No camera is connected.</source>
        <translation>未连接摄像头。</translation>
    </message>
    <message>
        <source>Please go System Preference to enable camera and microphone permissions first.</source>
        <translation>请先前往系统设置开启摄像头和麦克风权限。</translation>
    </message>
    <message>
        <source>Go System Preference</source>
        <translation>前往系统设置</translation>
    </message>
    <message>
        <source>Video Sources</source>
        <translation>视频源</translation>
    </message>
    <message>
        <source>Audio Sources</source>
        <translation>音频源</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Record by %@</source>
        <translation>使用 %@ 录制</translation>
    </message>
    <message>
        <source>Schedule Recording</source>
        <translation>定时录制</translation>
    </message>
    <message>
        <source>Start Recording Time</source>
        <translation>开始录制时间</translation>
    </message>
    <message>
        <source>When you set the start recording time, please do not quit Tavlo Editor.</source>
        <translation>设置开始录制时间后，请不要退出 Tavlo Editor。</translation>
    </message>
    <message>
        <source>30 mins</source>
        <translation>30 分钟</translation>
    </message>
    <message>
        <source>60 mins</source>
        <translation>60 分钟</translation>
    </message>
    <message>
        <source>Screen Recording Length</source>
        <translation>屏幕录制时长</translation>
    </message>
    <message>
        <source>The recording will stop automatically when it reaches the scheduled recording length.</source>
        <translation>录制达到设定时长时将自动停止。</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Mins</source>
        <translation>分钟</translation>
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
        <translation>重新录制</translation>
    </message>
    <message>
        <source>Click here to stop recording</source>
        <translation>点击这里停止录制</translation>
    </message>
    <message>
        <source>Something wrong with camera recording...</source>
        <translation>摄像头录制出错了...</translation>
    </message>
    <message>
        <source>LanguageMark</source>
        <translation>Simplified</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>偏好设置...</translation>
    </message>
    <message>
        <source>General</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>File Location</source>
        <translation>文件位置</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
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
        <translation>项目</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>快照</translation>
    </message>
    <message>
        <source>Audio Recording</source>
        <translation>录音</translation>
    </message>
    <message>
        <source>Video Recording</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>View</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>打开...</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>最近打开</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>清除菜单</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Quit Tavlo Editor</source>
        <translation>退出 Tavlo Editor</translation>
    </message>
    <message>
        <source>User Guide</source>
        <translation>用户指南</translation>
    </message>
    <message>
        <source>Rate us</source>
        <translation>给我们评分</translation>
    </message>
    <message>
        <source>Feed back</source>
        <translation>反馈</translation>
    </message>
    <message>
        <source>Subscribe Now</source>
        <translation>立即订阅</translation>
    </message>
    <message>
        <source>Enter your email</source>
        <translation>输入您的邮箱</translation>
    </message>
    <message>
        <source>Where should we send the infos?</source>
        <translation>我们应该把信息发到哪里？</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>%@ Recording(%02lu:%02lu:%02lu)</source>
        <translation>%@ 录制中(%02lu:%02lu:%02lu)</translation>
    </message>
    <message>
        <source>%@ min(s) %@ sec(s) left</source>
        <translation>剩余 %@ 分 %@ 秒</translation>
    </message>
    <message>
        <source>%d hour(s) %@ min(s) %@ sec(s) left</source>
        <translation>剩余 %d 小时 %@ 分 %@ 秒</translation>
    </message>
    <message>
        <source>%d sec(s) left</source>
        <translation>剩余 %d 秒</translation>
    </message>
    <message>
        <source>About Tavlo Editor</source>
        <translation>关于 Tavlo Editor</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>接受</translation>
    </message>
    <message>
        <source>Add Mark</source>
        <translation>添加标记</translation>
    </message>
    <message>
        <source>All project files will be moved to the Trash.</source>
        <translation>所有项目文件将被移到废纸篓。</translation>
    </message>
    <message>
        <source>Anticlockwise</source>
        <translation>逆时针</translation>
    </message>
    <message>
        <source>Are you sure to delete all projects?</source>
        <translation>确定要删除所有项目吗？</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected project?</source>
        <translation>确定要删除所选项目吗？</translation>
    </message>
    <message>
        <source>Aspect Ratio</source>
        <translation>画面比例</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Audio Encoder</source>
        <translation>音频编码</translation>
    </message>
    <message>
        <source>Audio Recording(%02lu:%02lu:%02lu)</source>
        <translation>录音中(%02lu:%02lu:%02lu)</translation>
    </message>
    <message>
        <source>Audio Table</source>
        <translation>音频表</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>Bounce</source>
        <translation>弹跳</translation>
    </message>
    <message>
        <source>Bring All to Front</source>
        <translation>全部移到前面</translation>
    </message>
    <message>
        <source>Camera Recording(%02lu:%02lu:%02lu)</source>
        <translation>摄像头录制中(%02lu:%02lu:%02lu)</translation>
    </message>
    <message>
        <source>Can't Find The Project</source>
        <translation>找不到该项目</translation>
    </message>
    <message>
        <source>Can't Open The Project</source>
        <translation>无法打开该项目</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>检查更新...</translation>
    </message>
    <message>
        <source>Clear In</source>
        <translation>清除入点</translation>
    </message>
    <message>
        <source>Clear In &amp; Out</source>
        <translation>清除入点和出点</translation>
    </message>
    <message>
        <source>Clear Out</source>
        <translation>清除出点</translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation>顺时针</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>关闭项目</translation>
    </message>
    <message>
        <source>Contextual Menu</source>
        <translation>快捷菜单</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>转换</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>拷贝</translation>
    </message>
    <message>
        <source>Create %1 Project</source>
        <translation>创建 %1 项目</translation>
    </message>
    <message>
        <source>Create 21:9 Project(Movie)</source>
        <translation>创建 21:9 项目(电影)</translation>
    </message>
    <message>
        <source>Create New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Date Created</source>
        <translation>创建日期</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>修改日期</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>取消全选</translation>
    </message>
    <message>
        <source>Do you want to change the project's settings to match this media?</source>
        <translation>是否更改项目设置以匹配此媒体？</translation>
    </message>
    <message>
        <source>Don't Save</source>
        <translation>不保存</translation>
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
        <translation>时长</translation>
    </message>
    <message>
        <source>Edit Recent</source>
        <translation>编辑最近录制</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Enter Full Screen</source>
        <translation>进入全屏幕</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>渐隐</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>适合</translation>
    </message>
    <message>
        <source>Folder Name</source>
        <translation>文件夹名称</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>General Questions</source>
        <translation>常见问题</translation>
    </message>
    <message>
        <source>Get Info</source>
        <translation>显示简介</translation>
    </message>
    <message>
        <source>Give a suggestion</source>
        <translation>提建议</translation>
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
        <translation>隐藏/显示轨道</translation>
    </message>
    <message>
        <source>Hide Others</source>
        <translation>隐藏其他</translation>
    </message>
    <message>
        <source>Hide Tavlo Editor</source>
        <translation>隐藏 Tavlo Editor</translation>
    </message>
    <message>
        <source>Hide Track</source>
        <translation>隐藏轨道</translation>
    </message>
    <message>
        <source>Hide/Show Track</source>
        <translation>隐藏/显示轨道</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>水平</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Keep Project Settings</source>
        <translation>保持项目设置</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>键盘快捷键</translation>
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
        <translation>链接/取消链接</translation>
    </message>
    <message>
        <source>Lock / Unlock Track</source>
        <translation>锁定/解锁轨道</translation>
    </message>
    <message>
        <source>Lock Track</source>
        <translation>锁定轨道</translation>
    </message>
    <message>
        <source>Mark In</source>
        <translation>标记入点</translation>
    </message>
    <message>
        <source>Mark In (I)</source>
        <translation>标记入点 (I)</translation>
    </message>
    <message>
        <source>Mark Out</source>
        <translation>标记出点</translation>
    </message>
    <message>
        <source>Mark Out (O)</source>
        <translation>标记出点 (O)</translation>
    </message>
    <message>
        <source>Match to Media</source>
        <translation>匹配媒体</translation>
    </message>
    <message>
        <source>Media Duration</source>
        <translation>媒体时长</translation>
    </message>
    <message>
        <source>Media Info</source>
        <translation>媒体信息</translation>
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
        <translation>分钟</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>单声道</translation>
    </message>
    <message>
        <source>More...</source>
        <translation>更多...</translation>
    </message>
    <message>
        <source>My Project</source>
        <translation>我的项目</translation>
    </message>
    <message>
        <source>No sound device is available</source>
        <translation>没有可用的声音设备</translation>
    </message>
    <message>
        <source>Link Clips</source>
        <translation>链接片段</translation>
    </message>
    <message>
        <source>The currently imported media file is damaged. Please select another file.</source>
        <translation>当前导入的媒体文件已损坏，请选择其他文件。</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>The file is too large to import. It will be compressed and imported automatically later.</source>
        <translation>文件过大，无法直接导入。稍后将自动压缩并导入。</translation>
    </message>
    <message>
        <source>Don't remind me again</source>
        <translation>不再提醒</translation>
    </message>
    <message>
        <source>Show/Hide Viewer (⌘9)</source>
        <translation>显示/隐藏预览 (⌘9)</translation>
    </message>
    <message>
        <source>Export (⌘E)</source>
        <translation>导出 (⌘E)</translation>
    </message>
    <message>
        <source>There is no preset to export with.</source>
        <translation>没有可用于导出的预设。</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Time remaining: %1</source>
        <translation>剩余时间：%1</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>正在导出…</translation>
    </message>
    <message>
        <source>Save to</source>
        <translation>保存到</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>强度</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Pixel Mosaic</source>
        <translation>像素马赛克</translation>
    </message>
    <message>
        <source>Circular Mosaic</source>
        <translation>圆形马赛克</translation>
    </message>
    <message>
        <source>Hexagon Mosaic</source>
        <translation>六边形马赛克</translation>
    </message>
    <message>
        <source>Particle Mosaic</source>
        <translation>颗粒马赛克</translation>
    </message>
    <message>
        <source>Click Effects on the left to add transitions, masks or other effects to the video</source>
        <translation>点击左侧的特效，为视频添加转场、蒙版或其他效果</translation>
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
        <translation>名称“%@”已被使用，请换一个名称。</translation>
    </message>
    <message>
        <source>Please select the media on timeline to edit it</source>
        <translation>请在时间线上选择要编辑的媒体</translation>
    </message>
    <message>
        <source>Project Media</source>
        <translation>项目媒体</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>收藏</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Delete Folder</source>
        <translation>删除文件夹</translation>
    </message>
    <message>
        <source>Untitled folder</source>
        <translation>未命名文件夹</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Drag media here to start editing</source>
        <translation>将媒体拖到此处开始编辑</translation>
    </message>
    <message>
        <source>Mark Name</source>
        <translation>标记名称</translation>
    </message>
    <message>
        <source>Mark Time</source>
        <translation>标记时间</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Mark Color</source>
        <translation>标记颜色</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>New Audio Recording</source>
        <translation>新建录音</translation>
    </message>
    <message>
        <source>New Camera Recording</source>
        <translation>新建摄像头录制</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>New Screen Recording</source>
        <translation>新建屏幕录制</translation>
    </message>
    <message>
        <source>Next Frame</source>
        <translation>下一帧</translation>
    </message>
    <message>
        <source>No Project Files at Present</source>
        <translation>暂无项目文件</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>在线帮助</translation>
    </message>
    <message>
        <source>Open Viewer</source>
        <translation>打开检视器</translation>
    </message>
    <message>
        <source>Open Viewer to use more advanced features. Double-click the clip on the track, or click the Viewer to open it.</source>
        <translation>打开检视器可使用更多高级功能。双击轨道上的片段，或点击检视器将其打开。</translation>
    </message>
    <message>
        <source>Open in Folder</source>
        <translation>在文件管理器中打开</translation>
    </message>
    <message>
        <source>Or drag a transition to the beginning/ending of a clip</source>
        <translation>或将转场拖到片段的开头/结尾</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原始</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Pause Screen Recording</source>
        <translation>暂停屏幕录制</translation>
    </message>
    <message>
        <source>Play / Pause</source>
        <translation>播放/暂停</translation>
    </message>
    <message>
        <source>Play Full Screen</source>
        <translation>全屏播放</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>播放/暂停</translation>
    </message>
    <message>
        <source>Please try a name with fewer characters or no punctuation.</source>
        <translation>请尝试使用字符更少或不含标点的名称。</translation>
    </message>
    <message>
        <source>Previous Frame</source>
        <translation>上一帧</translation>
    </message>
    <message>
        <source>Project Duration</source>
        <translation>项目时长</translation>
    </message>
    <message>
        <source>Project Info</source>
        <translation>项目信息</translation>
    </message>
    <message>
        <source>Project Management</source>
        <translation>项目管理</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>项目名称</translation>
    </message>
    <message>
        <source>Project Settings</source>
        <translation>项目设置</translation>
    </message>
    <message>
        <source>Propose a New Feature</source>
        <translation>提议新功能</translation>
    </message>
    <message>
        <source>Quick Start</source>
        <translation>快速入门</translation>
    </message>
    <message>
        <source>Rate Us</source>
        <translation>给我们评分</translation>
    </message>
    <message>
        <source>Recent Projects</source>
        <translation>最近的项目</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录制</translation>
    </message>
    <message>
        <source>Record Audio</source>
        <translation>录制音频</translation>
    </message>
    <message>
        <source>Record Camera</source>
        <translation>录制摄像头</translation>
    </message>
    <message>
        <source>Record Screen</source>
        <translation>录制屏幕</translation>
    </message>
    <message>
        <source>Record Video</source>
        <translation>录制视频</translation>
    </message>
    <message>
        <source>Record iOS</source>
        <translation>录制 iOS 设备</translation>
    </message>
    <message>
        <source>Recording is not available in this version.</source>
        <translation>此版本不提供录制功能。</translation>
    </message>
    <message>
        <source>Recovering Projects</source>
        <translation>正在恢复项目</translation>
    </message>
    <message>
        <source>Recovering unsaved projects…</source>
        <translation>正在恢复未保存的项目…</translation>
    </message>
    <message>
        <source>Regular</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Remove All Key Frames</source>
        <translation>移除所有关键帧</translation>
    </message>
    <message>
        <source>Remove All Marks</source>
        <translation>移除所有标记</translation>
    </message>
    <message>
        <source>Remove In</source>
        <translation>移除入点</translation>
    </message>
    <message>
        <source>Remove In &amp; Out</source>
        <translation>移除入点和出点</translation>
    </message>
    <message>
        <source>Remove Key Frame</source>
        <translation>移除关键帧</translation>
    </message>
    <message>
        <source>Remove Mark</source>
        <translation>移除标记</translation>
    </message>
    <message>
        <source>Remove Out</source>
        <translation>移除出点</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Rename Failed</source>
        <translation>重命名失败</translation>
    </message>
    <message>
        <source>Rename Project</source>
        <translation>重命名项目</translation>
    </message>
    <message>
        <source>Rename failed. Another file with the same name already exists.</source>
        <translation>重命名失败。已存在同名文件。</translation>
    </message>
    <message>
        <source>Renamed</source>
        <translation>已重命名</translation>
    </message>
    <message>
        <source>Renamed Successfully</source>
        <translation>重命名成功</translation>
    </message>
    <message>
        <source>Reopen</source>
        <translation>重新打开</translation>
    </message>
    <message>
        <source>Report a Bug</source>
        <translation>报告问题</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Resume Screen Recording</source>
        <translation>继续屏幕录制</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Ripple Delete</source>
        <translation>波纹删除</translation>
    </message>
    <message>
        <source>Rock 1</source>
        <translation>摇摆 1</translation>
    </message>
    <message>
        <source>Rock 2</source>
        <translation>摇摆 2</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>采样率</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Scroll to Down</source>
        <translation>滚动到底部</translation>
    </message>
    <message>
        <source>Scroll to Left</source>
        <translation>滚动到最左</translation>
    </message>
    <message>
        <source>Scroll to Right</source>
        <translation>滚动到最右</translation>
    </message>
    <message>
        <source>Scroll to Top</source>
        <translation>滚动到顶部</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Semibold</source>
        <translation>半粗</translation>
    </message>
    <message>
        <source>Separate Video and Audio</source>
        <translation>分离音视频</translation>
    </message>
    <message>
        <source>Services</source>
        <translation>服务</translation>
    </message>
    <message>
        <source>Shake</source>
        <translation>抖动</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>全部显示</translation>
    </message>
    <message>
        <source>Show Main Window</source>
        <translation>显示主窗口</translation>
    </message>
    <message>
        <source>Show Project in Folder</source>
        <translation>在文件管理器中显示项目</translation>
    </message>
    <message>
        <source>Show Track</source>
        <translation>显示轨道</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>在文件管理器中显示</translation>
    </message>
    <message>
        <source>Show/Hide Viewer</source>
        <translation>显示/隐藏检视器</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Some projects could not be added</source>
        <translation>部分项目无法添加</translation>
    </message>
    <message>
        <source>Sound Channel</source>
        <translation>声道</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>空格</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>分割</translation>
    </message>
    <message>
        <source>Sorry, the number of video tracks has reached the upper limit.</source>
        <translation>抱歉，视频轨道数量已达上限。</translation>
    </message>
    <message>
        <source>Sorry, the number of audio tracks has reached the upper limit.</source>
        <translation>抱歉，音频轨道数量已达上限。</translation>
    </message>
    <message>
        <source>The sound could not be copied into the project.</source>
        <translation>无法将音效复制到项目中。</translation>
    </message>
    <message>
        <source>The file could not be copied into the project.</source>
        <translation>无法将文件复制到项目中。</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>立体声</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Stop Screen Recording</source>
        <translation>停止屏幕录制</translation>
    </message>
    <message>
        <source>Tavlo Editor Project (*.tvpj)</source>
        <translation>Tavlo Editor 项目 (*.tvpj)</translation>
    </message>
    <message>
        <source>The folder "%1" cannot be read.</source>
        <translation>无法读取文件夹“%1”。</translation>
    </message>
    <message>
        <source>The package unpacks to far more data than a project holds, so it was not opened.</source>
        <translation>该项目包解压后的数据远超项目所能容纳的大小，因此未打开。</translation>
    </message>
    <message>
        <source>The project could not be saved.</source>
        <translation>无法保存该项目。</translation>
    </message>
    <message>
        <source>The project files will be moved to the Trash.</source>
        <translation>项目文件将被移到废纸篓。</translation>
    </message>
    <message>
        <source>The project folder cannot be created.</source>
        <translation>无法创建项目文件夹。</translation>
    </message>
    <message>
        <source>The project has been moved or renamed. It cannot be opened.</source>
        <translation>该项目已被移动或重命名，无法打开。</translation>
    </message>
    <message>
        <source>The project package cannot be read.</source>
        <translation>无法读取该项目包。</translation>
    </message>
    <message>
        <source>The resolution or frame rate of this media does not match the settings of this project.</source>
        <translation>此媒体的分辨率或帧率与本项目的设置不符。</translation>
    </message>
    <message>
        <source>There is no recording to edit.</source>
        <translation>没有可编辑的录制。</translation>
    </message>
    <message>
        <source>To add a transition, drag it between the two clips that you want to connect</source>
        <translation>要添加转场，请将其拖到要连接的两个片段之间</translation>
    </message>
    <message>
        <source>To apply a filter / a special effect on video, drag it to the video track or drag it on video directly</source>
        <translation>要为视频应用滤镜/特效，请将其拖到视频轨道或直接拖到视频上</translation>
    </message>
    <message>
        <source>To apply an animation, drag it onto a text or a sticker</source>
        <translation>要应用动画，请将其拖到文字或贴纸上</translation>
    </message>
    <message>
        <source>To apply text or sticker on video, drag it on the video track</source>
        <translation>要在视频上添加文字或贴纸，请将其拖到视频轨道上</translation>
    </message>
    <message>
        <source>Twinkle</source>
        <translation>闪烁</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Unable to recover after deletion</source>
        <translation>删除后无法恢复</translation>
    </message>
    <message>
        <source>Unlock Track</source>
        <translation>解锁轨道</translation>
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
        <translation>视频</translation>
    </message>
    <message>
        <source>Video Encoder</source>
        <translation>视频编码</translation>
    </message>
    <message>
        <source>Video+Audio</source>
        <translation>视频+音频</translation>
    </message>
    <message>
        <source>Watch Tutorial</source>
        <translation>观看教程</translation>
    </message>
    <message>
        <source>We would appreciate your input! Please take one minute to give us a great review on the App Store to help other people make a right decision.</source>
        <translation>感谢您的反馈！请花一分钟给我们一个好评，帮助其他人做出正确的选择。</translation>
    </message>
    <message>
        <source>Welcome to Tavlo Editor</source>
        <translation>欢迎使用 Tavlo Editor</translation>
    </message>
    <message>
        <source>Welcome to Tavlo Editor! We'd like to introduce you how to use Tavlo Editor, a professional and easy-to-use video editing software!</source>
        <translation>欢迎使用 Tavlo Editor！下面为您介绍如何使用这款专业易用的视频编辑软件！</translation>
    </message>
    <message>
        <source>When the settings of the media file do not match the settings of this project. Do you want to change the media's settings to this project?</source>
        <translation>媒体文件的设置与本项目的设置不符。是否将媒体的设置更改为本项目的设置？</translation>
    </message>
    <message>
        <source>You have successfully subscribed!</source>
        <translation>订阅成功！</translation>
    </message>
    <message>
        <source>Your project has been modified, do you want to save the changes? If you do not save it, all changes will be lost.</source>
        <translation>您的项目已被修改，是否保存更改？如果不保存，所有更改都将丢失。</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom In Timeline</source>
        <translation>放大时间线</translation>
    </message>
    <message>
        <source>Zoom Level</source>
        <translation>缩放级别</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom Out Timeline</source>
        <translation>缩小时间线</translation>
    </message>
    <message>
        <source>Zoom to Fit</source>
        <translation>缩放至适合</translation>
    </message>
    <message>
        <source>Zoom to Fit Timeline</source>
        <translation>时间线缩放至适合</translation>
    </message>
    <message>
        <source>iOS Device Recording(%02lu:%02lu:%02lu)</source>
        <translation>iOS 设备录制中(%02lu:%02lu:%02lu)</translation>
    </message>
    <message>
        <source>%1x</source>
        <translation>%1 倍</translation>
    </message>
    <message>
        <source>Add Above The Current Track</source>
        <translation>在当前轨道上方添加</translation>
    </message>
    <message>
        <source>Add Audio Track</source>
        <translation>添加音频轨道</translation>
    </message>
    <message>
        <source>Add Below The Current Track</source>
        <translation>在当前轨道下方添加</translation>
    </message>
    <message>
        <source>Add Link</source>
        <translation>添加链接</translation>
    </message>
    <message>
        <source>Add Video Track</source>
        <translation>添加视频轨道</translation>
    </message>
    <message>
        <source>Audio Track</source>
        <translation>音频轨道</translation>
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
        <translation>片段信息</translation>
    </message>
    <message>
        <source>Clock Wipe</source>
        <translation>时钟擦除</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>裁剪</translation>
    </message>
    <message>
        <source>Cross Zoom</source>
        <translation>交叉缩放</translation>
    </message>
    <message>
        <source>Delete Clip</source>
        <translation>删除片段</translation>
    </message>
    <message>
        <source>Delete Empty Track</source>
        <translation>删除空轨道</translation>
    </message>
    <message>
        <source>Delete Key Frame</source>
        <translation>删除关键帧</translation>
    </message>
    <message>
        <source>Delete Track</source>
        <translation>删除轨道</translation>
    </message>
    <message>
        <source>Detach Audio</source>
        <translation>分离音频</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>详细</translation>
    </message>
    <message>
        <source>Edit Clip</source>
        <translation>编辑片段</translation>
    </message>
    <message>
        <source>Fade Zoom In</source>
        <translation>渐变放大</translation>
    </message>
    <message>
        <source>Fade Zoom Out</source>
        <translation>渐变缩小</translation>
    </message>
    <message>
        <source>Fade to Black</source>
        <translation>渐隐到黑色</translation>
    </message>
    <message>
        <source>Fade to White</source>
        <translation>渐隐到白色</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>滤镜</translation>
    </message>
    <message>
        <source>Fit the project into the timeline</source>
        <translation>让项目适合时间线</translation>
    </message>
    <message>
        <source>Hide Clip</source>
        <translation>隐藏片段</translation>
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
        <translation>链接</translation>
    </message>
    <message>
        <source>Link or unlink the selected clips</source>
        <translation>链接或取消链接所选片段</translation>
    </message>
    <message>
        <source>Mark In &amp; Out</source>
        <translation>标记入点和出点</translation>
    </message>
    <message>
        <source>Mosaic</source>
        <translation>马赛克</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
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
        <translation>静音</translation>
    </message>
    <message>
        <source>Play Video</source>
        <translation>播放视频</translation>
    </message>
    <message>
        <source>Remove Animation</source>
        <translation>移除动画</translation>
    </message>
    <message>
        <source>Remove Filter</source>
        <translation>移除滤镜</translation>
    </message>
    <message>
        <source>Remove Link</source>
        <translation>移除链接</translation>
    </message>
    <message>
        <source>Remove Transition</source>
        <translation>移除转场</translation>
    </message>
    <message>
        <source>Separate the clip's sound</source>
        <translation>分离片段的声音</translation>
    </message>
    <message>
        <source>Show Clip</source>
        <translation>显示片段</translation>
    </message>
    <message>
        <source>Show the timeline in detail</source>
        <translation>详细显示时间线</translation>
    </message>
    <message>
        <source>Spin</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Split the clip at the playhead</source>
        <translation>在播放头处分割片段</translation>
    </message>
    <message>
        <source>Spotlight</source>
        <translation>聚光灯</translation>
    </message>
    <message>
        <source>Stickers</source>
        <translation>贴纸</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>时间线</translation>
    </message>
    <message>
        <source>Transitions</source>
        <translation>转场</translation>
    </message>
    <message>
        <source>Typewriter</source>
        <translation>打字机</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>取消静音</translation>
    </message>
    <message>
        <source>Vertical Blur</source>
        <translation>垂直模糊</translation>
    </message>
    <message>
        <source>Video Track</source>
        <translation>视频轨道</translation>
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
        <translation>缩小</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Resources</source>
        <translation>资源</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>特效</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Media folders</source>
        <translation>媒体文件夹</translation>
    </message>
    <message>
        <source>Separate</source>
        <translation>分离</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>动画</translation>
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
        <translation>电平表</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>Drag and drop media here to start editing</source>
        <translation>将媒体拖放到此处开始编辑</translation>
    </message>
    <message>
        <source>iOS device is not detected, please check the WiFi/USB connection.</source>
        <translation>未检测到 iOS 设备，请检查 WiFi/USB 连接。</translation>
    </message>
    <message>
        <source>Can't Find The File</source>
        <translation>找不到文件</translation>
    </message>
    <message>
        <source>The file name and save path have been changed. Please relocate the media to ensure the normal use.</source>
        <translation>文件名称和保存路径已更改。请重新定位媒体以确保正常使用。</translation>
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
        <translation>屏幕</translation>
    </message>
    <message>
        <source>Drag and drop your videos, audios or images here! Or click here to import media.</source>
        <translation>将视频、音频或图片拖放到此处！或点击此处导入媒体。</translation>
    </message>
    <message>
        <source>No Favorite</source>
        <translation>暂无收藏</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Powered by %@</source>
        <translation>由 %@ 提供</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>GIF</source>
        <translation>动图</translation>
    </message>
    <message>
        <source>Network connection failed, please try again.</source>
        <translation>网络连接失败，请重试。</translation>
    </message>
    <message>
        <source>No Download</source>
        <translation>暂无下载</translation>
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
        <translation>艺术与文化</translation>
    </message>
    <message>
        <source>Travel</source>
        <translation>旅行</translation>
    </message>
    <message>
        <source>Athletics</source>
        <translation>运动</translation>
    </message>
    <message>
        <source>Fashion</source>
        <translation>时尚</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>iOS</source>
        <translation>iOS</translation>
    </message>
    <message>
        <source>Add to Track</source>
        <translation>添加到轨道</translation>
    </message>
    <message>
        <source>Add to Beginning</source>
        <translation>添加到开头</translation>
    </message>
    <message>
        <source>Add to Favorite</source>
        <translation>添加到收藏</translation>
    </message>
    <message>
        <source>Remove from Favorite</source>
        <translation>从收藏中移除</translation>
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
        <translation>导入媒体</translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation>正在导入...</translation>
    </message>
    <message>
        <source>Get Ready to Record...</source>
        <translation>准备录制...</translation>
    </message>
    <message>
        <source>Get Ready to schedule recording...</source>
        <translation>准备定时录制...</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>正在录制</translation>
    </message>
    <message>
        <source>Screen Recording</source>
        <translation>屏幕录制</translation>
    </message>
    <message>
        <source>Screen recording needs an X11 session.</source>
        <translation>屏幕录制需要 X11 会话。</translation>
    </message>
    <message>
        <source>Choose the screen or window to record.</source>
        <translation>请选择要录制的屏幕或窗口。</translation>
    </message>
    <message>
        <source>The screen sharing was cancelled.</source>
        <translation>屏幕共享已取消。</translation>
    </message>
    <message>
        <source>The desktop did not share the screen.</source>
        <translation>桌面未共享屏幕。</translation>
    </message>
    <message>
        <source>The desktop offers no screen sharing.</source>
        <translation>桌面不提供屏幕共享。</translation>
    </message>
    <message>
        <source>The desktop stopped sharing the screen.</source>
        <translation>桌面已停止共享屏幕。</translation>
    </message>
    <message>
        <source>System Sound &amp; Microphone</source>
        <translation>系统声音和麦克风</translation>
    </message>
    <message>
        <source>System Sound</source>
        <translation>系统声音</translation>
    </message>
    <message>
        <source>The screen or a sound source cannot be recorded.</source>
        <translation>无法录制屏幕或声源。</translation>
    </message>
    <message>
        <source>Start after 
%02lu:%02lu:%02lu</source>
        <translation>开始于
%02lu:%02lu:%02lu</translation>
    </message>
    <message>
        <source>Click to record the full screen. Drag to record part of the screen. End recording by clicking the icon in the main menu.</source>
        <translation>单击录制全屏，拖动录制屏幕的一部分。单击主菜单中的图标结束录制。</translation>
    </message>
    <message>
        <source>All activities in the window can be recorded even if the selected window moves, or is covered.</source>
        <translation>即使所选窗口移动或被遮挡，窗口中的所有活动都能被录制。</translation>
    </message>
    <message>
        <source>Equalizer</source>
        <translation>均衡器</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>(Hertz)</source>
        <translation>（赫兹）</translation>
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
        <translation>蓝调</translation>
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
        <translation>电子</translation>
    </message>
    <message>
        <source>Rock</source>
        <translation>摇滚</translation>
    </message>
    <message>
        <source>Rural</source>
        <translation>乡村</translation>
    </message>
    <message>
        <source>Vocal</source>
        <translation>人声</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>电平</translation>
    </message>
    <message>
        <source>Add Key Frame</source>
        <translation>添加关键帧</translation>
    </message>
    <message>
        <source>Audio Fading</source>
        <translation>音频淡入淡出</translation>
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
        <translation>重置</translation>
    </message>
    <message>
        <source>Select Area</source>
        <translation>选择区域</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Remove background noise</source>
        <translation>去除背景噪音</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>降噪</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>音调</translation>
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
        <translation>去除背景噪音，让音频背景更纯净</translation>
    </message>
    <message>
        <source>Audio Detection</source>
        <translation>音频检测</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>变换</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>翻转</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>9:16(Portrait)</source>
        <translation>9:16(竖屏)</translation>
    </message>
    <message>
        <source>16:9(Widesreen)</source>
        <translation>16:9(宽屏)</translation>
    </message>
    <message>
        <source>4:3(Standard)</source>
        <translation>4:3(标准)</translation>
    </message>
    <message>
        <source>21:9(Cinema)</source>
        <translation>21:9(影院)</translation>
    </message>
    <message>
        <source>1:1(Instagram)</source>
        <translation>1:1(Instagram)</translation>
    </message>
    <message>
        <source>You can move or zoom the window</source>
        <translation>您可以移动或缩放窗口</translation>
    </message>
    <message>
        <source>The name '%1' cannot be used.</source>
        <translation>名称“%1”不可用。</translation>
    </message>
    <message>
        <source>The name '%1' is already taken. Please choose a different name.</source>
        <translation>名称“%1”已被使用，请换一个名称。</translation>
    </message>
    <message>
        <source>Remove the color</source>
        <translation>删除颜色</translation>
    </message>
    <message>
        <source>Replace the color</source>
        <translation>替换颜色</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>iOS Screen Order</source>
        <translation>iOS 屏幕层级</translation>
    </message>
    <message>
        <source>On Top</source>
        <translation>置于顶层</translation>
    </message>
    <message>
        <source>On Bottom</source>
        <translation>置于底层</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Please Connect Tavlo Editor via AirPlay.</source>
        <translation>请通过 AirPlay 连接 Tavlo Editor。</translation>
    </message>
    <message>
        <source>Process Video...</source>
        <translation>正在处理视频...</translation>
    </message>
    <message>
        <source>Recording interrupted. Please check the connection. Do you want to save the clips?</source>
        <translation>录制已中断，请检查连接。是否保存已录制的片段？</translation>
    </message>
    <message>
        <source>The recording could not be started: the video file cannot be written.</source>
        <translation>无法开始录制：无法写入视频文件。</translation>
    </message>
    <message>
        <source>No video was recorded.</source>
        <translation>没有录制到视频。</translation>
    </message>
    <message>
        <source>The recording could not be finished: %@</source>
        <translation>录制未能完成：%@</translation>
    </message>
    <message>
        <source>Record iOS Device</source>
        <translation>录制 iOS 设备</translation>
    </message>
    <message>
        <source>The export has no project or no export settings.</source>
        <translation>导出没有项目或导出设置。</translation>
    </message>
    <message>
        <source>The export size %1 × %2 has a side without pixels. Choose another resolution.</source>
        <translation>导出尺寸 %1 × %2 有一边没有像素。请选择其他分辨率。</translation>
    </message>
    <message>
        <source>The export folder &quot;%1&quot; cannot hold the file &quot;%2&quot;.</source>
        <translation>导出文件夹“%1”无法存放文件“%2”。</translation>
    </message>
    <message>
        <source>The export stopped before the file was complete.</source>
        <translation>导出在文件完成前停止了。</translation>
    </message>
    <message>
        <source>The export failed: %1</source>
        <translation>导出失败：%1</translation>
    </message>
    <message>
        <source>Remove Effects</source>
        <translation>移除特效</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected media? The media in the track will also be deleted.</source>
        <translation>确定要删除所选媒体吗？轨道中的该媒体也会被删除。</translation>
    </message>
    <message>
        <source>Are you sure to delete this media? It cannot be restored after deletion.</source>
        <translation>确定要删除此媒体吗？删除后无法恢复。</translation>
    </message>
    <message>
        <source>Add Transition</source>
        <translation>添加转场</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>转场</translation>
    </message>
    <message>
        <source>Add Animation</source>
        <translation>添加动画</translation>
    </message>
    <message>
        <source>Add Mosaic</source>
        <translation>添加马赛克</translation>
    </message>
    <message>
        <source>Add Background</source>
        <translation>添加背景</translation>
    </message>
    <message>
        <source>Locate to The Rule</source>
        <translation>定位到标尺</translation>
    </message>
    <message>
        <source>Add Mark (M)</source>
        <translation>添加标记 (M)</translation>
    </message>
    <message>
        <source>The files in the folder will be deleted at the same time, sure to delete?</source>
        <translation>文件夹中的文件将被一并删除，确定要删除吗？</translation>
    </message>
    <message>
        <source>The files in the folder have been added to the track, and deleting the folder will also delete the clips in the track. Sure to delete it?</source>
        <translation>文件夹中的文件已添加到轨道，删除文件夹也会删除轨道中的片段。确定要删除吗？</translation>
    </message>
    <message>
        <source>Sound Track</source>
        <translation>声道</translation>
    </message>
    <message>
        <source>Bit Rate</source>
        <translation>比特率</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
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
        <translation>较好</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>最佳</translation>
    </message>
    <message>
        <source>We will export the best size in this range for you, because the final video size cannot be accurately predicted.</source>
        <translation>由于无法准确预测最终的视频大小，我们将在此范围内为你导出最合适的大小。</translation>
    </message>
    <message>
        <source>The current project settings are inconsistent with the platform settings. If you continue to export, the black background will be automatically filled.</source>
        <translation>当前项目设置与平台设置不一致。如果继续导出，将自动填充黑色背景。</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>文件大小</translation>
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
        <translation>信息</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Sharpen</source>
        <translation>锐化</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>高光</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>色温</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色调</translation>
    </message>
    <message>
        <source>Invert Mask</source>
        <translation>反转蒙版</translation>
    </message>
    <message>
        <source>Speed Control</source>
        <translation>变速</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Justified</source>
        <translation>两端对齐</translation>
    </message>
    <message>
        <source>Text Box</source>
        <translation>文本框</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>样式</translation>
    </message>
    <message>
        <source>Tracking</source>
        <translation>字间距</translation>
    </message>
    <message>
        <source>Line Spacing</source>
        <translation>行间距</translation>
    </message>
    <message>
        <source>Stroke</source>
        <translation>描边</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>使用</translation>
    </message>
    <message>
        <source>Media Folder</source>
        <translation>媒体文件夹</translation>
    </message>
    <message>
        <source>Back to Start</source>
        <translation>回到开头</translation>
    </message>
    <message>
        <source>Mute Project</source>
        <translation>项目静音</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Resume Recording</source>
        <translation>继续录制</translation>
    </message>
    <message>
        <source>Don't show next time</source>
        <translation>下次不再显示</translation>
    </message>
    <message>
        <source>Something wrong with %@ recording, Please keep your iPhone/iPad screen orientation locked in case it is interrupted.</source>
        <translation>%@ 录制出现问题，请锁定 iPhone/iPad 的屏幕方向，以免录制中断。</translation>
    </message>
    <message>
        <source>Something wrong... Please keep your device active.</source>
        <translation>出现问题……请保持设备处于活动状态。</translation>
    </message>
    <message>
        <source>Fix Now</source>
        <translation>立即修复</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>The picture-in-picture recording is unable to be opened since it failed to detect camera device.</source>
        <translation>未检测到摄像头，无法开启画中画录制。</translation>
    </message>
    <message>
        <source>Picture in Picture Mode</source>
        <translation>画中画模式</translation>
    </message>
    <message>
        <source>The picture-in-picture recording cannot be opened since your target recording area is less than %@.</source>
        <translation>目标录制区域小于 %@，无法开启画中画录制。</translation>
    </message>
    <message>
        <source>Click the upper icon to stop recording</source>
        <translation>点击上方图标停止录制</translation>
    </message>
    <message>
        <source>Entrance</source>
        <translation>入场</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>出场</translation>
    </message>
    <message>
        <source>Cycle</source>
        <translation>循环</translation>
    </message>
    <message>
        <source>Special Effects</source>
        <translation>特效</translation>
    </message>
    <message>
        <source>Drag media and effects here to create your video.</source>
        <translation>将媒体和特效拖到这里，开始制作你的视频。</translation>
    </message>
    <message>
        <source> Cancel </source>
        <translation> 取消 </translation>
    </message>
    <message>
        <source>The sticker's colour could not be saved.</source>
        <translation>无法保存贴纸的颜色。</translation>
    </message>
    <message>
        <source>iOS Device</source>
        <translation>iOS 设备</translation>
    </message>
    <message>
        <source>iOS Devices</source>
        <translation>iOS 设备</translation>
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
        <translation>复古</translation>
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
        <translation>吉诺佩蒂</translation>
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
        <translation>蓝丝绒</translation>
    </message>
    <message>
        <source>Velde</source>
        <translation>维尔德</translation>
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
        <translation>美颜</translation>
    </message>
    <message>
        <source>Relief</source>
        <translation>浮雕</translation>
    </message>
    <message>
        <source>Radialblur</source>
        <translation>径向模糊</translation>
    </message>
    <message>
        <source>Linearblur</source>
        <translation>线性模糊</translation>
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
        <translation>漩涡</translation>
    </message>
    <message>
        <source>Fisheye</source>
        <translation>鱼眼</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>波浪</translation>
    </message>
    <message>
        <source>Whirlpool</source>
        <translation>旋涡</translation>
    </message>
    <message>
        <source>Glitch</source>
        <translation>故障</translation>
    </message>
    <message>
        <source>TVwall</source>
        <translation>电视墙</translation>
    </message>
    <message>
        <source>Videowall</source>
        <translation>视频墙</translation>
    </message>
    <message>
        <source>Wipe Down</source>
        <translation>向下擦除</translation>
    </message>
    <message>
        <source>Closing</source>
        <translation>闭幕</translation>
    </message>
    <message>
        <source>Vertical Open</source>
        <translation>垂直展开</translation>
    </message>
    <message>
        <source>Shaking</source>
        <translation>抖动</translation>
    </message>
    <message>
        <source>Agfa Ultra</source>
        <translation>爱克发 Ultra</translation>
    </message>
    <message>
        <source>B&amp;W Classic</source>
        <translation>经典黑白</translation>
    </message>
    <message>
        <source>Bright Sun</source>
        <translation>明媚阳光</translation>
    </message>
    <message>
        <source>Kodak 160</source>
        <translation>柯达 160</translation>
    </message>
    <message>
        <source>Legacy</source>
        <translation>怀旧</translation>
    </message>
    <message>
        <source>Bleach</source>
        <translation>漂白</translation>
    </message>
    <message>
        <source>Candlelight</source>
        <translation>烛光</translation>
    </message>
    <message>
        <source>Crisp-Warm</source>
        <translation>清爽暖调</translation>
    </message>
    <message>
        <source>Crisp-Winter</source>
        <translation>清爽冬日</translation>
    </message>
    <message>
        <source>DropBlues</source>
        <translation>忧郁蓝</translation>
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
        <translation>胶片</translation>
    </message>
    <message>
        <source>FoggyNight</source>
        <translation>雾夜</translation>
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
        <translation>萧瑟</translation>
    </message>
    <message>
        <source>HorrorBlue</source>
        <translation>惊悚蓝</translation>
    </message>
    <message>
        <source>Kodak 2395</source>
        <translation>柯达 2395</translation>
    </message>
    <message>
        <source>Kodak 5205</source>
        <translation>柯达 5205</translation>
    </message>
    <message>
        <source>Kodak 5218</source>
        <translation>柯达 5218</translation>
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
        <translation>昼夜</translation>
    </message>
    <message>
        <source>Soft-Warm</source>
        <translation>柔和暖调</translation>
    </message>
    <message>
        <source>TealOrange</source>
        <translation>青橙</translation>
    </message>
    <message>
        <source>Tension</source>
        <translation>张力</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Round</source>
        <translation>圆形</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>六边形</translation>
    </message>
    <message>
        <source>Grainy</source>
        <translation>颗粒</translation>
    </message>
    <message>
        <source>After clicking on Transform, select a resource on the track/on the preview interface, and drag the dotted box to freely change its size and position;
Click Transform again or press ESC to exit the editing mode.</source>
        <translation>点击变换后，在轨道上或预览界面中选中一个素材，拖动虚线框即可自由改变它的大小和位置；
再次点击变换或按 ESC 键退出编辑模式。</translation>
    </message>
    <message>
        <source>No sound card detected. It will cause to sound
recording failure. Do you want to fix it?</source>
        <translation>未检测到声卡，这将导致声音
录制失败。是否立即修复？</translation>
    </message>
    <message>
        <source>You are using Window Recording now. If you minimize the target window, it will cause recording failure. Your recording paused automatically, we recommended that you restore the target window and resume recording. </source>
        <translation>你正在使用窗口录制。如果最小化目标窗口，将导致录制失败。录制已自动暂停，建议你还原目标窗口后继续录制。</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>圆形</translation>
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
        <translation>对话框</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>箭头</translation>
    </message>
    <message>
        <source>Love</source>
        <translation>爱心</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>开口</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>静态</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基础</translation>
    </message>
    <message>
        <source>Festival</source>
        <translation>节日</translation>
    </message>
    <message>
        <source>National Day</source>
        <translation>国庆</translation>
    </message>
    <message>
        <source>Delete (⌫)</source>
        <translation>删除 (⌫)</translation>
    </message>
    <message>
        <source>Full Screen (⇧⌘F)</source>
        <translation>全屏 (⇧⌘F)</translation>
    </message>
    <message>
        <source>Next Frame (→)</source>
        <translation>下一帧 (→)</translation>
    </message>
    <message>
        <source>Previous Frame (←)</source>
        <translation>上一帧 (←)</translation>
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
        <translation>撤销 (⌘Z)</translation>
    </message>
    <message>
        <source>Zoom In (⌘+)</source>
        <translation>放大 (⌘+)</translation>
    </message>
    <message>
        <source>Zoom Out (⌘-)</source>
        <translation>缩小 (⌘-)</translation>
    </message>
    <message>
        <source>Zoom to Fit Timeline (⇧Z)</source>
        <translation>时间线缩放至适合 (⇧Z)</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>蒙版</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>手机</translation>
    </message>
    <message>
        <source>TV</source>
        <translation>电视</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>2Stripe</source>
        <translation>双色胶片</translation>
    </message>
    <message>
        <source>3Stripe</source>
        <translation>三色胶片</translation>
    </message>
    <message>
        <source>Effect types</source>
        <translation>特效类型</translation>
    </message>
    <message>
        <source>Resource types</source>
        <translation>素材类型</translation>
    </message>
    <message>
        <source>These files were not imported: their places are not full paths.</source>
        <translation>以下文件未导入：它们的位置不是完整路径。</translation>
    </message>
    <message>
        <source>“%1” could not be found.</source>
        <translation>找不到“%1”。</translation>
    </message>
    <message>
        <source>“%1” is not a file that can be imported.</source>
        <translation>“%1”不是可以导入的文件。</translation>
    </message>
    <message>
        <source>You have no permission to read “%1”.</source>
        <translation>你没有读取“%1”的权限。</translation>
    </message>
    <message>
        <source>“%1” is not a video, sound or picture file.</source>
        <translation>“%1”不是视频、音频或图片文件。</translation>
    </message>
    <message>
        <source>“%1” is damaged. Please select another file.</source>
        <translation>“%1”已损坏，请选择其他文件。</translation>
    </message>
    <message>
        <source>“%1” did not answer in time.</source>
        <translation>“%1”未能及时读取。</translation>
    </message>
    <message>
        <source>%1 needs an API key. Enter it in Preferences, under Stock Services.</source>
        <translation>%1 需要 API 密钥。请在偏好设置的“素材服务”中填写。</translation>
    </message>
    <message>
        <source>Stock Services</source>
        <translation>素材服务</translation>
    </message>
    <message>
        <source>Giphy API Key</source>
        <translation>Giphy API 密钥</translation>
    </message>
    <message>
        <source>Unsplash Access Key</source>
        <translation>Unsplash 访问密钥</translation>
    </message>
    <message>
        <source>Pexels API Key</source>
        <translation>Pexels API 密钥</translation>
    </message>
    <message>
        <source>Pixabay API Key</source>
        <translation>Pixabay API 密钥</translation>
    </message>
    <message>
        <source>The stock services answer only with a key of your own, which each service's website gives to its registered users.</source>
        <translation>素材服务只接受你自己的密钥，密钥由各服务的网站发给其注册用户。</translation>
    </message>
</context>
</TS>
