<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BatchWindow</name>
    <message>
        <source>批量转换</source>
        <translation>Batch Conversion</translation>
    </message>
    <message>
        <source>添加文件夹…</source>
        <translation>Add Folder…</translation>
    </message>
    <message>
        <source>添加文件…</source>
        <translation>Add Files…</translation>
    </message>
    <message>
        <source>包括子文件夹</source>
        <translation>Include subfolders</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>游戏标题</source>
        <translation>Game title</translation>
    </message>
    <message>
        <source>游戏ID</source>
        <translation>Game ID</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>开始转换!</source>
        <translation>Convert!</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>输出到:</source>
        <translation>Output to:</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>选择 ISO/PBP</source>
        <translation>Choose ISO/PBP</translation>
    </message>
    <message>
        <source>游戏标题:</source>
        <translation>Game title:</translation>
    </message>
    <message>
        <source>游戏ID:</source>
        <translation>Game ID:</translation>
    </message>
    <message>
        <source>自动检测</source>
        <translation>Detect</translation>
    </message>
    <message>
        <source>ISO 压缩</source>
        <translation>Compress ISO</translation>
    </message>
    <message>
        <source>压缩等级:</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>设置 ICON1.PMF</source>
        <translation>Set ICON1.PMF</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>移除 ICON1.PMF</source>
        <translation>Remove ICON1.PMF</translation>
    </message>
    <message>
        <source>设置 SND0.AT3</source>
        <translation>Set SND0.AT3</translation>
    </message>
    <message>
        <source>移除 SND0.AT3</source>
        <translation>Remove SND0.AT3</translation>
    </message>
    <message>
        <source>开始转换!</source>
        <translation>Convert!</translation>
    </message>
    <message>
        <source>解压 ISO!</source>
        <translation>Extract ISO!</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>DOCUMENT.DAT 生成器</source>
        <translation>DOCUMENT.DAT Maker</translation>
    </message>
    <message>
        <source>官方文件…</source>
        <translation>Official Parts…</translation>
    </message>
    <message>
        <source>设置图标</source>
        <translation>Set Icon</translation>
    </message>
    <message>
        <source>移除图标</source>
        <translation>Remove Icon</translation>
    </message>
    <message>
        <source>背景图(PIC1)</source>
        <translation>Background (PIC1)</translation>
    </message>
    <message>
        <source>警告画面</source>
        <translation>Warning Screen</translation>
    </message>
    <message>
        <source>光盘</source>
        <translation>Discs</translation>
    </message>
    <message>
        <source>添加光盘…</source>
        <translation>Add Discs…</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>语言:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>批量转换…</source>
        <translation>Batch Conversion…</translation>
    </message>
    <message>
        <source>LibCrypt 密钥…</source>
        <translation>LibCrypt key…</translation>
    </message>
    <message>
        <source>输出到:</source>
        <translation>Output to:</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>PSP 预览</source>
        <translation>PSP Preview</translation>
    </message>
    <message>
        <source>转换前的警告:</source>
        <translation>Warnings before converting:</translation>
    </message>
</context>
<context>
    <name>ManualWindow</name>
    <message>
        <source>DOCUMENT.DAT 生成器</source>
        <translation>DOCUMENT.DAT Maker</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>设置文本字体</source>
        <translation>Text Font…</translation>
    </message>
    <message>
        <source>设置文本背景色</source>
        <translation>Text Background…</translation>
    </message>
    <message>
        <source>开始生成!</source>
        <translation>Make It!</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>文本编码:</source>
        <translation>Text encoding:</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>所有支持的文件</source>
        <translation>All Supported</translation>
    </message>
    <message>
        <source>光盘镜像和 CUE 文件</source>
        <translation>CD Images and Cue Sheets</translation>
    </message>
    <message>
        <source>压缩的光盘镜像</source>
        <translation>Compressed CD Images</translation>
    </message>
    <message>
        <source>多张光盘的播放列表</source>
        <translation>Playlists of Several Discs</translation>
    </message>
    <message>
        <source>PSP 可执行包</source>
        <translation>PSP Packed Bootable</translation>
    </message>
    <message>
        <source>支持的图片</source>
        <translation>Supported Pictures</translation>
    </message>
    <message>
        <source>PMF 文件</source>
        <translation>PMF Files</translation>
    </message>
    <message>
        <source>AT3 文件</source>
        <translation>AT3 Files</translation>
    </message>
    <message>
        <source>CUE 文件和一个 BIN 文件</source>
        <translation>Cue Sheet with One BIN File</translation>
    </message>
    <message>
        <source>CUE 文件和每个音轨一个 BIN 文件</source>
        <translation>Cue Sheet with One BIN File per Track</translation>
    </message>
    <message>
        <source>支持的文件</source>
        <translation>Supported Files</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>文本文件</source>
        <translation>Text Files</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>已加载</source>
        <translation>Loaded</translation>
    </message>
    <message>
        <source>开始转换!</source>
        <translation>Convert!</translation>
    </message>
    <message>
        <source>应用修改!</source>
        <translation>Apply Changes!</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>这个文件只是光盘的一个音轨文件, 不能单独转换。请选择描述整张光盘的 CUE 文件:</source>
        <translation>This file is only one track of a disc and cannot be converted alone. Please choose the cue sheet that describes the whole disc:</translation>
    </message>
    <message>
        <source>请在游戏代码框中填写正确的游戏代码。</source>
        <translation>Please enter the right game code in the Game ID box.</translation>
    </message>
    <message>
        <source>%1DOCUMENT.DAT 生成完毕!</source>
        <translation>%1DOCUMENT.DAT is made!</translation>
    </message>
    <message>
        <source>修改已经写入文件, 复制到PSP记忆棒进行游戏!</source>
        <translation>The changes were written to the file; copy it to the PSP Memory Stick and play!</translation>
    </message>
    <message>
        <source>镜像文件解压完毕!</source>
        <translation>The image was extracted!</translation>
    </message>
    <message>
        <source>无法写入文件: %1</source>
        <translation>Cannot write the file: %1</translation>
    </message>
    <message>
        <source>以下文件已存在, 要替换它们吗?
%1</source>
        <translation>These files exist; replace them?
%1</translation>
    </message>
    <message>
        <source>是否改为打开这个 CUE 文件?</source>
        <translation>Open this cue sheet instead?</translation>
    </message>
    <message>
        <source>EBOOT.PBP 将包含 %1 张光盘 (最多 5 张)</source>
        <translation>EBOOT.PBP will hold %1 disc(s) (at most 5)</translation>
    </message>
    <message>
        <source>请用 base clear 删除, 或用 base import 重新导入官方游戏的 EBOOT.PBP。</source>
        <translation>Please delete it with base clear, or import an official game&apos;s EBOOT.PBP again with base import.</translation>
    </message>
    <message>
        <source>已保存官方文件:
%1 (%2)
Content ID: %3
DATA.PSP: %4 字节
KEYS.BIN: %5
%6</source>
        <translation>Official parts stored:
%1 (%2)
Content ID: %3
DATA.PSP: %4 bytes
KEYS.BIN: %5
%6</translation>
    </message>
    <message>
        <source>有</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>无</source>
        <translation>no</translation>
    </message>
    <message>
        <source>警告: DATA.PSP 的标记不是已知的 PS1 官方游戏标记 (0x0DAA06F0, 0x0DAA10F0); PSP 可能无法启动。</source>
        <translation>Warning: DATA.PSP&apos;s tag is not a known tag of official PS1 games (0x0DAA06F0, 0x0DAA10F0); the PSP may not boot it.</translation>
    </message>
    <message>
        <source>提示: 仅可在模拟器中运行; 要在 PSP 上启动, 请用“官方文件…”导入。</source>
        <translation>Hint: runs in emulators only; to boot it on a PSP, import with “Official Parts…”.</translation>
    </message>
    <message>
        <source>此 EBOOT.PBP 可在模拟器中运行; 要在 PSP 上启动, 请点击“官方文件…”, 选择一款您拥有的 PS1 官方游戏的 EBOOT.PBP (其 KEYS.BIN 在同一文件夹中)。</source>
        <translation>This EBOOT.PBP runs in emulators; to boot it on a PSP, click “Official Parts…” and choose the EBOOT.PBP of an official PS1 game you own (with its KEYS.BIN in the same folder).</translation>
    </message>
    <message>
        <source>%1 的图片大小为 %2×%3, 不是 %4×%5: PSP 会把它拉伸显示。
要缩放图片以适合 (保持比例) 吗?</source>
        <translation>The %1 picture is %2×%3, not %4×%5: the PSP shows it stretched.
Scale it to fit (keeping its shape)?</translation>
    </message>
    <message>
        <source>记住我的选择</source>
        <translation>Remember my choice</translation>
    </message>
    <message>
        <source>游戏</source>
        <translation>Games</translation>
    </message>
    <message>
        <source>列表中有 %1 个游戏; 每个游戏生成于以其游戏ID命名的文件夹中。</source>
        <translation>%1 game(s) in the list; each is built into a folder named after its game ID.</translation>
    </message>
    <message>
        <source>第 %1 张光盘: %2</source>
        <translation>Disc %1: %2</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>%1: 《%2》(%3)</source>
        <translation>%1: &quot;%2&quot; (%3)</translation>
    </message>
    <message>
        <source>以下游戏文件夹中已有 EBOOT.PBP:
%1

要替换它们吗? (选“否”则不生成这些游戏; 文件夹中已有的官方密钥文件会保留。)</source>
        <translation>These game folders already hold an EBOOT.PBP:
%1

Replace them? (No: those games are not built; an official keys file in a folder is kept.)</translation>
    </message>
    <message>
        <source>LibCrypt 密钥</source>
        <translation>LibCrypt key</translation>
    </message>
    <message>
        <source>第 %1 张光盘的 LibCrypt 密钥: 四位十六进制数字, 或 none 表示没有。
留空则从光盘旁的 .sbi、.lsd 或 .sub 文件 (或 CHD 的子码) 读取。</source>
        <translation>The LibCrypt key of disc %1: four hex digits, or none for no key.
Leave it empty to read it from the .sbi, .lsd or .sub beside the disc (or a CHD&apos;s subcode).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; 不是 LibCrypt 密钥: 请输入四位十六进制数字 (例如 A5C3), 或 none。</source>
        <translation>&quot;%1&quot; is no LibCrypt key: type four hex digits (such as A5C3), or none.</translation>
    </message>
    <message>
        <source>模拟器: 标题 [代码].pbp</source>
        <translation>Emulators: Title [CODE].pbp</translation>
    </message>
    <message>
        <source>按文件自动检测</source>
        <translation>Detect for each file</translation>
    </message>
    <message>
        <source>PSP: 代码/EBOOT.PBP</source>
        <translation>PSP: CODE/EBOOT.PBP</translation>
    </message>
    <message>
        <source>第 1 页, 共 %3 页: %1x%2 像素</source>
        <translation>page 1 of %3: %1x%2 pixels</translation>
    </message>
    <message>
        <source>%1x%2 像素</source>
        <translation>%1x%2 pixels</translation>
    </message>
    <message>
        <source>正在读取光盘…</source>
        <translation>Reading the discs…</translation>
    </message>
    <message>
        <source>%1 条警告, 见“光盘”页</source>
        <translation>%1 warning(s), see the “Discs” tab</translation>
    </message>
    <message>
        <source>无法转换: %1</source>
        <translation>cannot be converted: %1</translation>
    </message>
    <message>
        <source>游戏ID: %1 (取自主窗口)
写入: %2</source>
        <translation>Game ID: %1 (from the main window)
Written to: %2</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>已取消: 没有写入任何文件。</source>
        <translation>Cancelled: no file was written.</translation>
    </message>
    <message>
        <source>已取消: 原来的 %1 保持不变, 没有写入其他文件。</source>
        <translation>Cancelled: the earlier %1 is unchanged; no other file was written.</translation>
    </message>
    <message>
        <source>%1 的一次修改被中断了。
现在修复它吗? (没有写完的修改会被撤销)</source>
        <translation>An update of %1 was cut off.
Repair it now? (An update not fully written is undone.)</translation>
    </message>
    <message>
        <source>是否继续?</source>
        <translation>Continue?</translation>
    </message>
    <message>
        <source>文件夹中已有的官方密钥文件会保留。</source>
        <translation>The official keys file already in the folder is kept.</translation>
    </message>
    <message>
        <source>%1 已存在 (无法读取其内容)。要用新生成的 EBOOT.PBP 替换它吗?</source>
        <translation>%1 exists (its contents cannot be read). Replace it with the new EBOOT.PBP?</translation>
    </message>
    <message>
        <source>%1 已存在: 《%2》(%3)。要用新生成的 EBOOT.PBP 替换它吗?</source>
        <translation>%1 exists: “%2” (%3). Replace it with the new EBOOT.PBP?</translation>
    </message>
</context>
<context>
    <name>VerificationText</name>
    <message>
        <source>光盘 %1: </source>
        <translation>Disc %1: </translation>
    </message>
    <message>
        <source>音轨 %1: %2 字节, CRC32 %3, SHA-1 %4</source>
        <translation>Track %1: %2 bytes, CRC32 %3, SHA-1 %4</translation>
    </message>
    <message>
        <source>发现 %1 个问题:
</source>
        <translation>%1 problem(s) found:
</translation>
    </message>
    <message>
        <source>
……还有 %1 个</source>
        <translation>
… and %1 more</translation>
    </message>
</context>
<context>
    <name>ebf::MainWindow</name>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
</context>
</TS>
