# Completion for ordwell-cli in bash, loaded by bash-completion on first use:
# the command, the options, the values of those that take one, and folders
# and tables for the paths.

_ordwell_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --format)
            COMPREPLY=($(compgen -W 'text json tsv' -- "$cur"))
            return
            ;;
        --password-file | --log)
            _filedir
            return
            ;;
        --exclude)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--recursive --follow --last-only --no-index --rebuild-index --allow-network --ignore-lock-files --without-lease
            --password-file --exclude --format --problems-only --log --null --quiet --help --version' -- "$cur"))
        return
    fi

    local i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --format | --password-file | --log | --exclude) ((i++)) ;;
            -*) ;;
            *)
                # The command is given: the rest are folders and tables.
                _filedir '@(db|DB|Db|dB)'
                return
                ;;
        esac
    done
    COMPREPLY=($(compgen -W 'check repair' -- "$cur"))
} && complete -F _ordwell_cli ordwell-cli
