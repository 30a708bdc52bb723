# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for tramsel-cli: its options (exactly those of
# "tramsel-cli --help": scripts/test-package compares them), the values of
# --case, the ids of the directory's passes after --id, and directories.
# After "--" only a directory follows. The short options are of the old
# style (-o): tramsel-cli takes them one a word, never grouped as -nV.

# Whether "--" came before the word being completed (fish itself offers no
# options then, but a folder named "-x" is still a folder).
function __tramsel_cli_options_ended
    contains -- -- (commandline -opc)
end

# The directory given so far (the word that is neither an option nor the
# value of one), or the current one.
function __tramsel_cli_directory
    set -l with_value --mask --replace --with --before-frontback --case --delete-front \
        --delete-back --add-ext --swap-ext --to --series --insert --at --by-date --id
    set -l tokens (commandline -opc)
    set -e tokens[1]
    set -l ended 0
    set -l value 0
    for token in $tokens
        if test $value = 1
            set value 0
        else if test $ended = 1; or not string match -qr -- '^-.' $token
            string replace -r -- '^~' $HOME $token
            return
        else if test $token = --
            set ended 1
        else if contains -- $token $with_value
            set value 1
        end
    end
    echo .
end

# The ids of the directory's passes, each with its date and time.
function __tramsel_cli_ids
    tramsel-cli --history -- (__tramsel_cli_directory) 2>/dev/null |
        string replace -r -- '^(\S+)  (\S+ \S+)  .*$' '$1\t$2'
end

complete -c tramsel-cli -f
complete -c tramsel-cli -n 'not __fish_is_switch; or __tramsel_cli_options_ended' \
    -a '(__fish_complete_directories (commandline -ct) adresář)'

complete -c tramsel-cli -l mask -x -d 'Filtr: masky oddělené ;'
complete -c tramsel-cli -l replace -x -d 'Co nahradit: každý výskyt textu'
complete -c tramsel-cli -l with -x -d 'Čím nahradit'
complete -c tramsel-cli -l before-frontback -x -d 'Text místo znaku před front, back'
complete -c tramsel-cli -l case -x -a 'keep lower upper title' -d 'Velikost písma'
complete -c tramsel-cli -l delete-front -x -d 'Smazat znaků ze předu'
complete -c tramsel-cli -l delete-back -x -d 'Smazat znaků ze zadu'
complete -c tramsel-cli -l add-ext -x -d 'Přidej příponu (když není)'
complete -c tramsel-cli -l swap-ext -x -d 'Přepiš příponu'
complete -c tramsel-cli -l to -x -d 'Novou příponou'
complete -c tramsel-cli -l series -x -d 'Zapiš řadu'
complete -c tramsel-cli -l frontback -d 'Zaměň 1, 2, a, b na konci za Front, Back'
complete -c tramsel-cli -l insert -x -d 'Přidat znaky před znak číslo --at'
complete -c tramsel-cli -l at -x -d 'Číslo znaku pro --insert'
complete -c tramsel-cli -l by-date -x -d 'Přejmenuje dle data poslední změny'
complete -c tramsel-cli -l photos -d 'S --by-date: fotografie dle data pořízení, po snímcích'
complete -c tramsel-cli -l undo -d 'Vezme zpět poslední nevrácený průchod'
# -k: newest first, as --history lists them.
complete -c tramsel-cli -l id -x -k -a '(__tramsel_cli_ids)' -d 'Průchod z výpisu --history'
complete -c tramsel-cli -l history -d 'Vypíše zaznamenané průchody adresáře'
complete -c tramsel-cli -l no-journal -d 'Přejmenuje bez záznamu pro vrácení'
complete -c tramsel-cli -o n -l dry-run -d 'Nic nepřejmenuje, jen ukáže, co by se stalo'
complete -c tramsel-cli -l json -d 'Jeden objekt JSON na řádek'
complete -c tramsel-cli -o h -l help -d 'Nápověda'
complete -c tramsel-cli -o V -l version -d 'Verze programu'
